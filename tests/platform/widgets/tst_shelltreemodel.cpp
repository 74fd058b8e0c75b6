/*
 * Builds a small temporary folder tree and checks which top-level folders a ShellTreeModel reports
 * as having children under several object-type masks. The data slot pairs a mask with the sorted
 * names expected to show an expander. The test asks hasChildren before any branch is fetched, then
 * fetches each branch and checks that the real row count agrees with that earlier answer.
 */
#include "platform/widgets/shelltreemodel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::ShellTreeModel;

class tst_ShellTreeModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expanderOnFolderWithoutSubfolders_data();
    void expanderOnFolderWithoutSubfolders();
};

namespace {

void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

void tst_ShellTreeModel::expanderOnFolderWithoutSubfolders_data()
{
    QTest::addColumn<int>("types");
    QTest::addColumn<QStringList>("withExpander");

    const int folders = platform::otFolders;
    QTest::newRow("folders") << folders << QStringList{"sub"};
    QTest::newRow("folders and files") << (folders | platform::otNonFolders) << QStringList{"files", "sub"};
    QTest::newRow("folders, hidden too") << (folders | platform::otHidden) << QStringList{"hiddensub", "sub"};
}

void tst_ShellTreeModel::expanderOnFolderWithoutSubfolders()
{
    QFETCH(int, types);
    QFETCH(QStringList, withExpander);

    QTemporaryDir tmp;
    // Resolves symlinks in the temporary path before it is given to the model, so the index lookup
    // uses the resolved form of the path.
    const QString root = QDir(tmp.path()).canonicalPath();
    QDir d(root);
    // The four folders cover the cases: no entries, a plain subfolder, only a file, and only a
    // dot-named subfolder.
    QVERIFY(d.mkpath(QStringLiteral("empty")));
    QVERIFY(d.mkpath(QStringLiteral("sub/inner")));
    QVERIFY(d.mkpath(QStringLiteral("files")));
    touch(root + QStringLiteral("/files/a.txt"));
    // The dot prefix makes the inner folder hidden, so hiddensub should show an expander only when
    // otHidden is in the mask.
    QVERIFY(d.mkpath(QStringLiteral("hiddensub/.inner")));

    ShellTreeModel model;
    model.setObjectTypes(platform::ShellObjectTypes(types));
    const QModelIndex top = model.index(root);
    QVERIFY(top.isValid());
    QVERIFY(model.hasChildren(top));
    // The top branch must be fetched before rowCount reports its entries.
    model.fetchMore(top);
    // The root holds only the four folders, because a.txt sits inside files, so the count is 4
    // under every mask.
    QCOMPARE(model.rowCount(top), 4);

    QStringList got;
    for (int r = 0; r < model.rowCount(top); ++r) {
        const QModelIndex child = model.index(r, 0, top);
        if (model.isDir(child) && model.hasChildren(child))
            got << model.fileName(child);
    }
    got.sort();
    QCOMPARE(got, withExpander);

    // Opening the branch agrees with the expander shown before.
    for (int r = 0; r < model.rowCount(top); ++r) {
        const QModelIndex child = model.index(r, 0, top);
        if (!model.isDir(child))
            continue;
        const bool before = model.hasChildren(child);
        // Fetches only when the model says more rows are pending, so a branch that was already
        // loaded is not read twice.
        if (model.canFetchMore(child))
            model.fetchMore(child);
        QCOMPARE(model.rowCount(child) > 0, before);
        QCOMPARE(model.hasChildren(child), before);
    }
}

QTEST_MAIN(tst_ShellTreeModel)
#include "tst_shelltreemodel.moc"
