#include "lumvar/core/lumvar.h"

#include <algorithm>
#include <cmath>

namespace {

// The number of rows every column has (ragged input is cut to the shortest).
qsizetype rowCount(const TArrayReal2 &p)
{
    if (p.isEmpty())
        return 0;
    qsizetype rows = p.front().size();
    for (const TArrayReal &column : p)
        rows = std::min(rows, column.size());
    return rows;
}

// Forward elimination with partial pivoting. Returns the sign that the row
// exchanges give the determinant, 0 when a pivot column is all zeros.
int eliminate(TArrayReal2 &p)
{
    const qsizetype cols = p.size();
    const qsizetype rows = rowCount(p);
    int sign = 1;
    for (qsizetype i = 0; i < std::min(rows, cols); ++i) {
        qsizetype best = i;
        for (qsizetype j = i + 1; j < rows; ++j) {
            if (std::abs(p[i][j]) > std::abs(p[i][best]))
                best = j;
        }
        if (!(std::abs(p[i][best]) > 0)) {
            sign = 0;
            continue;
        }
        if (best != i) {
            for (qsizetype k = 0; k < cols; ++k)
                std::swap(p[k][i], p[k][best]);
            sign = -sign;
        }
        for (qsizetype j = i + 1; j < rows; ++j) {
            const double factor = p[i][j] / p[i][i];
            for (qsizetype k = i; k < cols; ++k)
                p[k][j] -= p[k][i] * factor;
        }
    }
    return sign;
}

} // namespace

void TLumvar::Matrix(TArrayReal2 &p) const
{
    eliminate(p);
}

double TLumvar::MatrixOpr(const TArrayReal2 &p) const
{
    TArrayReal2 work = p;
    const int sign = eliminate(work);
    if (sign == 0)
        return 0;
    double det = sign;
    const qsizetype n = std::min(work.size(), rowCount(work));
    for (qsizetype i = 0; i < n; ++i)
        det *= work[i][i];
    return det;
}

TArrayReal TLumvar::MatrixUravn(const TArrayReal2 &p, const TArrayReal &a) const
{
    const qsizetype n = a.size();
    // The coefficients, n x n (missing entries are 0), and the right side as column n.
    TArrayReal2 work(n + 1, TArrayReal(n, 0.0));
    for (qsizetype k = 0; k < std::min(n, p.size()); ++k) {
        for (qsizetype j = 0; j < std::min(n, p[k].size()); ++j)
            work[k][j] = p[k][j];
    }
    work[n] = a;
    if (eliminate(work) == 0)
        return TArrayReal();
    TArrayReal x(n, 0.0);
    for (qsizetype j = n - 1; j >= 0; --j) {
        double value = work[n][j];
        for (qsizetype l = j + 1; l < n; ++l)
            value -= work[l][j] * x[l];
        x[j] = value / work[j][j];
    }
    return x;
}
