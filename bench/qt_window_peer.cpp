// The peer of the program's start-up in main_window_bench: a bare Qt Widgets
// program that shows an empty main window and, on the window's first show
// event, writes one line to the file named by its argument. It runs until it
// is ended by a signal.
//
//   qt_window_peer <file>

#include <cstdio>

#include <QtGui/QShowEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

namespace {

class TPeerWindow final : public QMainWindow {
 public:
  explicit TPeerWindow(const char* file) : fFile(file) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QMainWindow::showEvent(event);
    if (fShown) return;
    fShown = true;
    if (std::FILE* out = std::fopen(fFile, "a")) {
      std::fputs("<MAIN WINDOW SHOWN>\n", out);
      std::fclose(out);
    }
  }

 private:
  const char* fFile;
  bool fShown = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qt_window_peer <file>\n");
    return 2;
  }
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  TPeerWindow window(argv[1]);
  window.resize(1200, 720);
  window.show();
  return QApplication::exec();
}
