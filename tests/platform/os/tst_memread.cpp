/*
 * Tests readOwnByte and readOwnMemory, which read this process's own memory. Readable bytes come
 * back unchanged. Addresses that cannot be read, including 0 and the highest address, read as
 * zeros instead of faulting.
 */
#include "platform/os/memread.h"

#include <QTest>

#include <sys/mman.h>
#include <unistd.h>

class tst_MemRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWhatIsThere();
    void unreadablePagesReadAsZero();
};

void tst_MemRead::readsWhatIsThere()
{
    static const char text[] = "guarded";
    QCOMPARE(platform::readOwnByte(reinterpret_cast<quintptr>(text) + 1), quint8('u'));
    QCOMPARE(platform::readOwnMemory(reinterpret_cast<quintptr>(text), 7), QByteArray("guarded"));
    QCOMPARE(platform::readOwnByte(0), quint8(0));
    QCOMPARE(platform::readOwnByte(~quintptr(0)), quint8(0));
}

void tst_MemRead::unreadablePagesReadAsZero()
{
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    auto *p =
        static_cast<char *>(::mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    QVERIFY(p != MAP_FAILED);
    std::fill_n(p, 3 * page, 'x');
    // The middle of three pages is made unreadable, with readable 'x' pages on both sides.
    QCOMPARE(::mprotect(p + page, page, PROT_NONE), 0);

    // The read starts 2 bytes before the guarded page and is page + 4 long. With 4096-byte pages,
    // that is 4100 bytes: 2 'x', 4096 zeros, then 2 'x'.
    const QByteArray got = platform::readOwnMemory(reinterpret_cast<quintptr>(p) + page - 2, qsizetype(page) + 4);
    ::munmap(p, 3 * page);
    // One unreadable page between two readable ones: the reads around it
    // still get their bytes.
    QCOMPARE(got, QByteArray("xx") + QByteArray(qsizetype(page), '\0') + QByteArray("xx"));
    QCOMPARE(platform::readOwnMemory(0, 0), QByteArray());
}

QTEST_GUILESS_MAIN(tst_MemRead)

#include "tst_memread.moc"
