/*
 * Checks the console's conversion between local paths on mounted network shares and their
 * //server/share form. The conversion tests all use one mount table, parsed once from a fixture
 * file and kept in mounts_. GetUNCPath maps a path under a network mount to its remote name and
 * leaves local and relative paths as they are. GetLocalPath maps back through the mounts, matching
 * server and share names without regard to case. The file also covers GUID text, ZeroPad, the
 * smaller path helpers, and one run against this machine's live mount table.
 */
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include "console/data/Globals.h"
#include "console/data/UNCConverter.h"

using namespace vantrel;

class TestConsolePaths : public QObject {
    Q_OBJECT

    os::MountTable mounts_;

private slots:
    void initTestCase() {
        QFile f(QStringLiteral(VANTREL_FIXTURES_DIR "/mountinfo.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        mounts_ = os::MountTable::parse(QString::fromUtf8(f.readAll()));
        // The fixture yields nine entries, and the expected rows below depend on that exact table.
        QCOMPARE(mounts_.entries().size(), 9);
    }

    void guidText() {
        const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}$"));
        QSet<QString> seen;
        // All 200 calls must match the form and all must differ, which a fixed or repeating
        // generator would fail.
        for (int i = 0; i < 200; ++i) {
            const QString g = data::GenerateGUID();
            QVERIFY2(form.match(g).hasMatch(), qPrintable(g));
            seen.insert(g);
        }
        QCOMPARE(seen.size(), 200);
        // The result is the zeros alone, as many as the first argument exceeds the second: 8 and 5
        // give 3 zeros, while 2 and 2 give an empty string.
        QCOMPARE(data::ZeroPad(8, 5), QStringLiteral("000"));
        QCOMPARE(data::ZeroPad(2, 2), QString());
    }

    void networkForm_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("smb share") << "/mnt/cases/2026/app 1.pdf" << "//fileserver/underwriting/2026/app 1.pdf";
        QTest::newRow("folder keeps its slash") << "/mnt/cases/2026/" << "//fileserver/underwriting/2026/";
        QTest::newRow("folder inside the share") << "/mnt/scans/a.tif" << "//scanner01/inbox/2026/a.tif";
        QTest::newRow("nfs export") << "/net/docs/x/y.txt" << "//nas.example.test/export/docs/x/y.txt";
        QTest::newRow("bind of a share folder") << "/srv/archive/old.pdf" << "//fileserver/underwriting/archive/old.pdf";
        QTest::newRow("escaped blanks") << "/mnt/with blank/a.pdf" << "//fileserver/Shared Docs/a.pdf";
        // A mount point must match whole path components: /mnt/cases is a string prefix of
        // /mnt/casesX but does not claim it.
        QTest::newRow("not a mount prefix") << "/mnt/casesX/a.pdf" << "/mnt/casesX/a.pdf";
        QTest::newRow("local disk") << "/home/uw/a.pdf" << "/home/uw/a.pdf";
        QTest::newRow("root disk") << "/tmp/a.pdf" << "/tmp/a.pdf";
        // An empty result marks a path that cannot be converted: either its mount's remote name
        // cannot form a network path, or the path is already in network form.
        QTest::newRow("unusable remote name") << "/mnt/broken/a.pdf" << "";
        QTest::newRow("already network form") << "//fileserver/underwriting/a.pdf" << "";
        // Relative, home-directory and root-disk paths come back unchanged rather than empty.
        QTest::newRow("relative stays") << "docs/a.pdf" << "docs/a.pdf";
    }
    void networkForm() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(data::GetUNCPath(path, mounts_), expected);
    }

    // Stored network paths lead back to the files through this machine's mounts.
    void localForm_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("smb share") << "//fileserver/underwriting/2026/app 1.pdf" << "/mnt/cases/2026/app 1.pdf";
        QTest::newRow("folder keeps its slash") << "//fileserver/underwriting/2026/" << "/mnt/cases/2026/";
        // Server and share names match without regard to case, and the output takes the local
        // mount's spelling.
        QTest::newRow("share names in any case") << "//FileServer/UNDERWRITING/2026/a.pdf" << "/mnt/cases/2026/a.pdf";
        QTest::newRow("mount of a share folder") << "//scanner01/inbox/2026/a.tif" << "/mnt/scans/a.tif";
        QTest::newRow("nfs export") << "//nas.example.test/export/docs/x/y.txt" << "/net/docs/x/y.txt";
        // Where several mounts could serve a path, the one covering the longest part of it wins,
        // so archive/old.pdf goes to the bind mount /srv/archive rather than /mnt/cases/archive.
        QTest::newRow("the mount serving most of the path") << "//fileserver/underwriting/archive/old.pdf"
                                                             << "/srv/archive/old.pdf";
        QTest::newRow("escaped blanks") << "//fileserver/Shared Docs/a.pdf" << "/mnt/with blank/a.pdf";
        // Backslash separators are accepted, and the result uses forward slashes.
        QTest::newRow("backslashes") << "\\\\fileserver\\underwriting\\b.pdf" << "/mnt/cases/b.pdf";
        QTest::newRow("share not mounted here") << "//otherserver/underwriting/a.pdf" << "";
        // Share names also match whole components only, and a share folder must itself be mounted:
        // inbox/2026 is, inbox/2025 is not.
        QTest::newRow("share name only a prefix") << "//fileserver/underwritingX/a.pdf" << "";
        QTest::newRow("folder of a share not mounted") << "//scanner01/inbox/2025/a.tif" << "";
        QTest::newRow("local path stays") << "/home/uw/a.pdf" << "/home/uw/a.pdf";
    }
    void localForm() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(data::GetLocalPath(path, mounts_), expected);
    }

    // What is stored is found again: every path on a network mount survives the round trip.
    void networkFormLeadsBack() {
        // The samples cover an SMB share, a mounted share folder, an NFS export and escaped
        // blanks, so each kind of mapping is checked in both directions.
        for (const char* local : {"/mnt/cases/2026/app 1.pdf", "/mnt/scans/a.tif", "/net/docs/x/y.txt", "/mnt/with blank/a.pdf"}) {
            const QString path = QString::fromUtf8(local);
            QCOMPARE(data::GetLocalPath(data::GetUNCPath(path, mounts_), mounts_), path);
        }
    }

    void pathHelpers() {
        QCOMPARE(data::GetPathRoot("/mnt/cases/a/b.pdf", mounts_), QStringLiteral("/mnt/cases"));
        QCOMPARE(data::GetPathAfterRoot("/mnt/cases/a/b.pdf", mounts_), QStringLiteral("a/b.pdf"));
        QVERIFY(data::IsNetworkPath("/mnt/cases/a", mounts_));
        QVERIFY(!data::IsNetworkPath("/home/a", mounts_));
        QVERIFY(data::IsUNCPath("//server/share"));
        QVERIFY(data::IsUNCPath("//server/share/x"));
        // A network path needs two leading slashes, a server and a non-empty share name.
        QVERIFY(!data::IsUNCPath("//server"));
        QVERIFY(!data::IsUNCPath("//server/"));
        QVERIFY(!data::IsUNCPath("/server/share"));
        // AddTrailingSlash appends only when the slash is missing, so a second call changes
        // nothing.
        QCOMPARE(data::AddTrailingSlash("//s/share"), QStringLiteral("//s/share/"));
        QCOMPARE(data::AddTrailingSlash("//s/share/"), QStringLiteral("//s/share/"));
    }

    void liveMountTableReadsThisMachine() {
        const os::MountTable live = os::MountTable::current();
        // The live table depends on the machine, so only checks that hold anywhere are made: the
        // table is not empty, and a local path comes back non-empty.
        QVERIFY(!live.entries().isEmpty());
        QCOMPARE(data::GetUNCPath(QStringLiteral("/definitely/local/file.pdf"), live).isEmpty(), false);
    }
};

QTEST_GUILESS_MAIN(TestConsolePaths)
#include "tst_console_paths.moc"
