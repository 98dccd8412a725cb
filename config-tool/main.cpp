/*
 * Names the application, shows the main form and runs Qt's event loop until it closes.
 */
#include <QApplication>

#include "config-tool/main_form.hpp"

int main(int argc, char* argv[]) {
  QApplication::setApplicationName(QString::fromUtf8(config_tool::ApplicationTitle));
  QApplication application(argc, argv);
  config_tool::TMainForm MainForm;
  MainForm.show();
  return QApplication::exec();
}
