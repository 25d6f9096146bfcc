// A section whose record file lies on a share that stops answering (a
// network share, sshfs, a sleeping disk), stood in for by a FUSE file system
// whose look-ups and reads wait until the test releases them: the window
// keeps answering while the opening waits, and Escape brings back what it
// showed before. Skipped where FUSE cannot be mounted here.
#include "work/BackgroundWork.h"
#include "controls/Grid.h"
#include "controls/ProgressBar.h"
#include "support/guiwindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

class TestStalledShare : public QObject
{
    Q_OBJECT

private slots:
    void openingOnStalledShare();
};

namespace {

// The stand-in share: SOURCE mirrored at a mount point, stalled until
// released; unmounted when it goes.
class StalledShare
{
public:
    StalledShare(const QString &source, const QString &mountPoint, const QString &state)
        : m_mountPoint(mountPoint), m_state(state)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(ZORVIK_STALLING_FS), source, mountPoint, state});
    }
    ~StalledShare()
    {
        release();
        QProcess::execute(QStringLiteral("fusermount"),
                          {QStringLiteral("-u"), QStringLiteral("-z"), m_mountPoint});
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Why the share could not be mounted, or an empty string once it is.
    QString mounted()
    {
        if (!QTest::qWaitFor([this] { return has("ready") || m_process.state() == QProcess::NotRunning; },
                             10000) ||
            !has("ready"))
            return QStringLiteral("the FUSE stand-in could not be mounted here");
        return QString();
    }
    bool has(const char *mark) const
    {
        return QFile::exists(m_state + QLatin1Char('/') + QLatin1String(mark));
    }
    void release() const
    {
        QFile file(m_state + QStringLiteral("/release"));
        file.open(QIODevice::WriteOnly);
    }

private:
    QString m_mountPoint;
    QString m_state;
    QProcess m_process;
};

} // namespace

void TestStalledShare::openingOnStalledShare()
{
    if (!QFile::exists(QStringLiteral("/dev/fuse")))
        QSKIP("no /dev/fuse on this machine");
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QStringLiteral("import fusepy")}) != 0)
        QSKIP("python3-fusepy is not installed (scripts/setup installs it)");

    testsupport::GuiWindow w("sections");
    MenuControls &c = w.c();
    // The magazine's record files move to the share; the catalogue's index
    // stays where it was, and its folder leads there.
    QTemporaryDir share;
    const QString casopis = w.catalogue().path("Data/Casopis");
    QVERIFY(testsupport::copyTree(casopis, share.filePath("source")));
    QVERIFY(QDir(casopis).removeRecursively());
    QVERIFY(QDir(share.path()).mkpath("mount") && QDir(share.path()).mkpath("state"));
    StalledShare stalled(share.filePath("source"), share.filePath("mount"), share.filePath("state"));
    if (const QString why = stalled.mounted(); !why.isEmpty())
        QSKIP(qPrintable(why));
    QVERIFY(QFile::link(share.filePath("mount"), casopis));

    w.click(c.lblCasopis);
    QVERIFY(c.lbl[1]->isVisible());
    const QString pathBefore = c.lblCesta->text();
    const bool pathShownBefore = c.lblCesta->isVisible();

    // A click on the first section: its record file is looked for on the
    // share, which does not answer.
    w.moveTo(c.lbl[1]);
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, w.centreOf(c.lbl[1]));
    QVERIFY(QTest::qWaitFor([&] { return stalled.has("stalled"); }, 10000));

    // The window's thread answers meanwhile: a timer fires, the window
    // paints, and the click's own state shows (the bar, the section's name).
    bool pinged = false;
    QTimer::singleShot(0, &w.menu(), [&] { pinged = true; });
    QVERIFY(QTest::qWaitFor([&] { return pinged; }, 5000));
    QVERIFY(!stalled.has("released"));
    QVERIFY(c.Bar->isVisible());
    QTRY_COMPARE(c.lblCesta->text(), QString("Časopis > Recenze"));
    const QImage painted = w.menu().grab().toImage();
    QVERIFY(!painted.isNull());
    QVERIFY(!stalled.has("released"));

    // Escape: the worker is given up, and what showed before shows again.
    QTest::keyClick(w.window(), Qt::Key_Escape);
    QTRY_VERIFY(!c.Bar->isVisible());
    QCOMPARE(c.lblCesta->text(), pathBefore);
    QCOMPARE(c.lblCesta->isVisible(), pathShownBefore);
    QVERIFY(!c.Seznam->isVisible());
    QVERIFY(c.lbl[1]->isVisible());
    QVERIFY(!stalled.has("released"));

    // Released, the given-up worker returns; what it made is dropped.
    stalled.release();
    QVERIFY(QTest::qWaitFor([&] { return stalled.has("released"); }, 10000));
    QVERIFY(testsupport::settle());
    QVERIFY(!c.Seznam->isVisible());
    QCOMPARE(c.lblCesta->text(), pathBefore);
}

QTEST_MAIN(TestStalledShare)
#include "test_stalled_share.moc"
