/*
 * Checks the linear-algebra routines of the global instance: MatrixUravn solves a system,
 * MatrixOpr gives a determinant and Matrix eliminates in place. Each matrix is a TArrayReal2 whose
 * inner arrays are columns, as the 3x3 rows show. The solving and determinant tests also require
 * the input to come back unchanged. One LumvarFixture, made in initTestCase and dropped in
 * cleanupTestCase, serves every test function.
 */
#include "testsupport.h"

#include <QTest>

#include <cmath>

class tst_Matrix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<LumvarFixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void matrixSolve_data();
    void matrixSolve();
    void determinant_data();
    void determinant();
    void eliminationInPlace();

private:
    // Keeps the library started for every test function of this class.
    std::unique_ptr<LumvarFixture> fx;
};

void tst_Matrix::matrixSolve_data()
{
    QTest::addColumn<TArrayReal2>("p");
    QTest::addColumn<TArrayReal>("a");
    QTest::addColumn<TArrayReal>("expected");
    // x = 0.8 and y = 1.4 fit both equations: 1.6 + 1.4 = 3 and 0.8 + 4.2 = 5.
    QTest::newRow("2x + y = 3, x + 3y = 5") << TArrayReal2{{2, 1}, {1, 3}} << TArrayReal{3, 5} << TArrayReal{0.8, 1.4};
    // A zero first pivot needs a row exchange.
    QTest::newRow("zero leading pivot") << TArrayReal2{{0, 1}, {1, 0}} << TArrayReal{2, 3} << TArrayReal{3, 2};
    // Read as columns, the rows of this system are (1, 2, 0), (0, 1, 3) and (2, 0, 1); with x =
    // (1, 2, 4) they give 5, 14 and 6.
    QTest::newRow("3x3") << TArrayReal2{{1, 0, 2}, {2, 1, 0}, {0, 3, 1}} << TArrayReal{5, 14, 6} << TArrayReal{1, 2, 4};
    // The second column is twice the first, so the system has no unique solution and the result is
    // empty.
    QTest::newRow("singular") << TArrayReal2{{1, 2}, {2, 4}} << TArrayReal{1, 2} << TArrayReal{};
    QTest::newRow("empty") << TArrayReal2{} << TArrayReal{} << TArrayReal{};
    QTest::newRow("missing coefficients are 0") << TArrayReal2{{2}} << TArrayReal{4} << TArrayReal{2};
}

void tst_Matrix::matrixSolve()
{
    QFETCH(TArrayReal2, p);
    QFETCH(TArrayReal, a);
    QFETCH(TArrayReal, expected);
    const TArrayReal2 before = p;
    const TArrayReal x = Lumvar->MatrixUravn(p, a);
    QCOMPARE(x.size(), expected.size());
    for (qsizetype i = 0; i < x.size(); ++i)
        QVERIFY2(std::abs(x[i] - expected[i]) < 1e-12, qPrintable(QString::number(x[i], 'g', 17)));
    // The solver must leave its input alone: p is compared with the snapshot taken before the
    // call.
    QCOMPARE(p, before);
}

void tst_Matrix::determinant_data()
{
    QTest::addColumn<TArrayReal2>("p");
    QTest::addColumn<double>("expected");
    QTest::newRow("2x2") << TArrayReal2{{2, 1}, {1, 3}} << 5.0;
    // Swapping two rows of the identity gives 0·0 − 1·1 = −1.
    QTest::newRow("row exchange flips the sign back") << TArrayReal2{{0, 1}, {1, 0}} << -1.0;
    // 1·(1·1 − 0·3) + 2·(2·3 − 1·0) = 1 + 12 = 13, which is the same for the matrix and for its
    // transpose.
    QTest::newRow("3x3") << TArrayReal2{{1, 0, 2}, {2, 1, 0}, {0, 3, 1}} << 13.0;
    QTest::newRow("singular") << TArrayReal2{{1, 2}, {2, 4}} << 0.0;
    // The first column is all zeros, so it has no pivot and the determinant is 0.
    QTest::newRow("zero column") << TArrayReal2{{0, 0}, {1, 2}} << 0.0;
    // An empty matrix gives 1, the value of an empty product.
    QTest::newRow("empty") << TArrayReal2{} << 1.0;
}

void tst_Matrix::determinant()
{
    QFETCH(TArrayReal2, p);
    QFETCH(double, expected);
    const TArrayReal2 before = p;
    QVERIFY(std::abs(Lumvar->MatrixOpr(p) - expected) < 1e-12);
    QCOMPARE(p, before);
}

void tst_Matrix::eliminationInPlace()
{
    TArrayReal2 p{{2, 4}, {1, 5}};
    // Columns (2, 4) and (1, 5) are the rows (2, 1) and (4, 5). After the exchange, the second row
    // loses half of the first: (2, 1) − 0.5·(4, 5) = (0, −1.5).
    Lumvar->Matrix(p);
    // Row 2 had the larger pivot and came first.
    QCOMPARE(p, (TArrayReal2{{4, 0}, {5, -1.5}}));
    TArrayReal2 empty;
    Lumvar->Matrix(empty);
    // An empty matrix stays empty.
    QVERIFY(empty.isEmpty());
    TArrayReal2 ragged{{1, 2, 3}, {4}};
    Lumvar->Matrix(ragged); // cut to the rows every column has; must not read past a column
    // The short second column keeps its single entry.
    QCOMPARE(ragged[1].size(), 1);
}

QTEST_MAIN(tst_Matrix)
#include "tst_matrix.moc"
