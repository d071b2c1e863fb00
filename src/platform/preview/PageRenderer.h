#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QTimer>

class QProcess;

namespace vantrel::preview {

// One document - a PDF or a picture file - opened in a render process of its own
// (VantrelPreviewRender, beside the program), so that a document that never finishes, or is too large
// to read, holds that process, never the window's thread. Each step - opening, then every page asked
// for - has a time limit; past it the process is killed and failed() is emitted. The process dies
// with this object, and with the program (it is started with a parent-death signal); whatever it
// starts goes with it (it runs in a process group of its own, killed as one).
//
// The process is usually one started ahead (SpareRenderProcess), so that its start is not paid
// while the user waits; it is never used for a second document. One that ends before it answers
// the document is followed by a process of its own, once. Its output is read a line at a time and
// never kept beyond one line: a line too long, or one it should not say, ends it.
class PageRenderer final : public QObject {
    Q_OBJECT
public:
    enum class Kind { Pdf, Picture };
    // Unfinished: too slow, ended without an answer, said something else, or could not be started.
    enum class Failure { Broken, Password, Unfinished };
    Q_ENUM(Failure)

    PageRenderer(const QString& program, int timeLimitMs, QObject* parent);
    ~PageRenderer() override;

    // firstPageWidth: the first page is asked for with the document, drawn that many pixels wide
    // (0: it is asked for once the document is open).
    void start(Kind kind, const QString& path, int firstPageWidth = 0);
    // Asks for one page drawn widthPx wide, or the band of its rows [top, top + rows) (at most
    // rows: a picture's page may come whole instead); false while another page is on its way, or
    // after a failure.
    bool requestPage(int page, int widthPx, int top = 0, int rows = 0);
    bool busy() const { return waitingFor_ != Waiting::Nothing; }
    // Kills the process; nothing more is emitted.
    void stop();
    qint64 processId() const;

signals:
    // The first page's size: points for a PDF, pixels for a picture.
    void opened(int pages, QSizeF firstPage);
    // size: the page's own size, points for a PDF, pixels for a picture. The picture is 32-bit RGB;
    // bandTop: the first row of the page it holds when it is a band of the page, else -1.
    void pageRendered(int page, QSizeF size, const QImage& picture, int bandTop);
    // A page of a picture file that cannot be read; the others may be.
    void pageMissing(int page);
    void failed(vantrel::preview::PageRenderer::Failure failure);

private:
    enum class Waiting { Nothing, Open, Page, Ended };
    void watch();
    void readOutput();
    QByteArray pageRequest(int page, int widthPx, int top = 0, int rows = 0);
    void sendNow();
    bool tryAgain();
    void fail(Failure failure);
    void stopProcess();

    QString program_;
    int timeLimitMs_;
    QProcess* process_ = nullptr;
    QTimer limit_;
    Waiting waitingFor_ = Waiting::Nothing;
    int pageAsked_ = -1;
    int widthAsked_ = 0;
    int slotAsked_ = 0;
    int topAsked_ = 0;
    int rowsAsked_ = 0;
    // The page asked for with the document: once it is open, that page is on its way.
    bool firstAsked_ = false;
    // The first page is still to be asked for, within what is left of the document's time.
    bool firstOwed_ = false;
    QElapsedTimer sinceStart_;
    // The process was started ahead; it has said it is warm; it has answered the document.
    bool ahead_ = false;
    bool readySaid_ = false;
    bool answered_ = false;
    QByteArray request_;
};

// At most one render process started ahead of the document that will need it, while any preview
// exists; it goes with the last preview, and with the program.
namespace SpareRenderProcess {
// A preview came or went: the last to go takes the spare with it.
void attach();
void detach();
// Starts a spare for this program when there is none (a spare for another program is ended first).
void fill(const QString& program);
// The spare for this program, now its caller's; nullptr when there is none, or it has stopped,
// ended or said anything but that it is warm (it is ended then). ready: it has said it is warm.
QProcess* take(const QString& program, QObject* parent, bool* ready = nullptr);
// The spare's process id; 0 when there is none.
qint64 processId();
}  // namespace SpareRenderProcess

}  // namespace vantrel::preview
