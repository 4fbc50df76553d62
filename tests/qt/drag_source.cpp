// Stands in for a file manager in the window's drag-and-drop test: a window
// captioned "drag source" which, when the mouse is pressed on it, drags the
// paths on its command line to wherever the mouse is released, through the X
// server's drag-and-drop protocol like any other program. It offers them as
// a text/uri-list of file:// URLs, percent-encoded as file managers send
// them, prints that list, and once the drag ends prints what the target did
// with it ("copy", "move", "link" or "ignored"). It stays until it is closed,
// as a file manager does: the target asks for the list again when the mouse
// is released, and a source that has gone by then has nothing to give.
//
//   drag_source PATH...
#include <QApplication>
#include <QByteArray>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <cstddef>
#include <cstdio>
#include <utility>

namespace {

constexpr int Side = 160;

// A URL per line, each ended by CR LF as the list's format asks; anything
// beyond ASCII in a path is sent as its UTF-8 bytes, percent-encoded.
QByteArray UriList(const QStringList& paths) {
  QByteArray list;
  for (const QString& path : paths) {
    list += QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "\r\n";
  }
  return list;
}

const char* ActionName(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction:
      return "copy";
    case Qt::MoveAction:
      return "move";
    case Qt::LinkAction:
      return "link";
    default:
      return "ignored";
  }
}

class DragSource final : public QWidget {
 public:
  explicit DragSource(QByteArray uriList) : uriList_(std::move(uriList)) {
    setWindowTitle("drag source");
    setFixedSize(Side, Side);
  }

 protected:
  // A file manager offers every action and proposes a move: a target that
  // only reads the files must answer with a copy, or they would be deleted.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    auto* mime = new QMimeData;
    mime->setData("text/uri-list", uriList_);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const Qt::DropAction done =
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
    std::printf("%s\n", ActionName(done));
    std::fflush(stdout);
  }

 private:
  QByteArray uriList_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList paths = QApplication::arguments().mid(1);
  if (paths.isEmpty()) {
    std::fprintf(stderr, "usage: drag_source PATH...\n");
    return 2;
  }
  const QByteArray list = UriList(paths);
  std::fwrite(list.constData(), 1, static_cast<std::size_t>(list.size()), stdout);
  std::fflush(stdout);
  DragSource source(list);
  source.show();
  return QApplication::exec();
}
