/*
 * Qt Test cases for TMainForm, the settings window over the global Config. Building the form loads
 * config.json into Config and its controls, and each control's handler writes its member of
 * Config. The Save and Reload buttons call the store and report through modal message boxes.
 * Because a modal box waits in its own event loop, DialogCloser polls for the active box, records
 * it and presses OK, so a click returns. init gives each test function a fresh working folder and
 * an empty Config, and cleanup removes the folder.
 */
#include "config-tool/main_form.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>

#include "config-tool/config_store.hpp"
#include "temp_folder.hpp"

using namespace config_tool;

namespace {

// A first save from the form. The desktop full screen default shows "Maximum", which stores 0 x 0,
// so XRes and YRes are 0 where the store's defaults have 1920 and 1080.
constexpr const char* kGoldenFirstSave =
    R"({ "AppWindowName" : "Glimmerstray", "XRes" : 0, "YRes" : 0, "FullScr" : true, "FullScrDesk" : true, )"
    R"("VSync" : true, "Framerate" : 30, "MouseSensitivity" : 100, "LeftHand" : false, "Mute" : false, )"
    R"("VolSound" : 100, "VolMusic" : 100, "VolSpeech" : 100, "Lang" : "eng" })";

// The store's error text for a file whose top level is not an object.
constexpr const char* kNotAnObject = "\"config.json\" is not a valid JSON configuration file.";

struct SeenDialog {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  // Whether the OK button was the box's default, so that Enter would close it.
  bool okIsDefault;
};

// Closes each modal message box the form opens, with its OK button, and
// keeps what it showed.
class DialogCloser : public QObject {
 public:
  // The timer also fires every 5 ms inside a modal box's own event loop, so the box is found and
  // closed while the click that opened it is still running.
  DialogCloser() {
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // Between ticks there may be no box, or one not yet shown; both wait for the next tick.
      if (box == nullptr || !box->isVisible()) return;
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      // Recorded before the click, which closes the box.
      seen.append({box->windowTitle(), box->text(), box->icon(), box->defaultButton() == ok});
      if (ok != nullptr) {
        ok->click();
      } else {
        // A box without OK is rejected, so the test cannot hang on it.
        box->reject();
      }
    });
    timer_.start(5);
  }

  QList<SeenDialog> seen;

 private:
  // The timer is a member, so polling stops when the closer goes out of scope.
  QTimer timer_;
};

// What a user's choice in a list does: select the item and report it.
void choose(QComboBox* list, int index) {
  list->setCurrentIndex(index);
  emit list->activated(index);
}

QStringList itemsOf(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

}  // namespace

// One object runs all the private slots in turn, and init and cleanup wrap each of them.
class MainFormTest : public QObject {
  Q_OBJECT

 private:
  // Held by pointer so that each test function gets its own folder from init and loses it in
  // cleanup.
  std::unique_ptr<TempWorkingFolder> folder_;

  // Clicks a button and returns the dialogs the click showed.
  static QList<SeenDialog> clickAndClose(QPushButton* button) {
    // The closer exists for the whole click, so every box the click opens is closed before the
    // call returns.
    DialogCloser closer;
    QTest::mouseClick(button, Qt::LeftButton);
    return closer.seen;
  }

 private slots:
  void init() {
    folder_ = std::make_unique<TempWorkingFolder>();
    Config = TConfig{};
  }
  void cleanup() { folder_.reset(); }

  // The first save writes the golden text and confirms with one Info box whose OK is its default.
  void firstSaveWritesTheDefaultFile() {
    TMainForm form;
    const auto dialogs = clickAndClose(form.btnSave);
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs[0].title, QString("Info"));
    QCOMPARE(dialogs[0].text, QString("Config saved."));
    QCOMPARE(dialogs[0].icon, QMessageBox::Information);
    QVERIFY(dialogs[0].okIsDefault);
    QCOMPARE(QString::fromStdString(readFile("config.json")), QString(kGoldenFirstSave));

    // Nothing changed: the same bytes, and the same confirmation.
    QCOMPARE(clickAndClose(form.btnSave).size(), 1);
    // A second save of an unchanged Config gives the same file.
    QCOMPARE(QString::fromStdString(readFile("config.json")), QString(kGoldenFirstSave));
  }

  // With no file, the form shows the defaults, leaves the resolution list disabled at "Maximum"
  // and writes nothing.
  void firstStartShowsTheDefaults() {
    TMainForm form;
    QCOMPARE(form.windowTitle(), QString("Glimmerstray 1.0.2 Config"));
    QVERIFY(form.rbFullscreenDesktop->isChecked());
    QVERIFY(!form.rbWindowed->isChecked() && !form.rbFullscreen->isChecked());
    QCOMPARE(form.cmbResolution->currentIndex(), 0);
    QCOMPARE(form.cmbResolution->currentText(), QString("Maximum"));
    QVERIFY(!form.cmbResolution->isEnabled());
    QVERIFY(form.chkVSync->isChecked());
    QVERIFY(!form.chkMute->isChecked());
    QVERIFY(form.rbRightHand->isChecked());
    QCOMPARE(form.cmbLanguage->currentText(), QString("English"));
    QCOMPARE(form.edtAppWinName->text(), QString("Glimmerstray"));
    QCOMPARE(form.tbarSound->value(), 100);
    QCOMPARE(form.tbarMusic->value(), 100);
    QCOMPARE(form.tbarSpeech->value(), 100);
    QCOMPARE(form.tbarFramerate->value(), 30);
    QCOMPARE(form.tbarMouseSensitivity->value(), 100);
    // "Maximum" is stored as 0 x 0.
    QCOMPARE(Config.XRes, 0);
    QCOMPARE(Config.YRes, 0);
    QVERIFY(!std::filesystem::exists("config.json"));
  }

  void layoutHasTheDesignValues() {
    TMainForm form;
    // The window's fixed place and size.
    QCOMPARE(form.geometry(), QRect(371, 137, 376, 495));
    QCOMPARE(form.pages->currentWidget(), form.pgBasic);
    QCOMPARE(form.pages->tabText(0), QString("Basic"));
    QCOMPARE(form.pages->tabText(1), QString("Advanced"));

    struct Placed {
      QWidget* control;
      QRect geometry;
      QString text;
    };
    const auto textOf = [](QWidget* control) -> QString {
      if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
      if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
      if (auto* box = qobject_cast<QGroupBox*>(control)) return box->title();
      if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
      return {};
    };
    // Each rectangle is relative to the control's parent widget, so controls inside a group box or
    // page start near 0.
    const QList<Placed> controls{
        {form.btnSave, {240, 456, 128, 32}, "Save"},
        {form.pages, {8, 8, 360, 442}, ""},
        {form.btnLoad, {8, 456, 134, 32}, "Reload"},
        {form.gboxVideo, {8, 0, 344, 120}, "Video"},
        {form.lblResolution, {9, 4, 74, 17}, "Resolution"},
        {form.cmbResolution, {98, 0, 238, 31}, ""},
        {form.gboxMode, {6, 32, 330, 36}, ""},
        {form.rbWindowed, {8, 4, 83, 24}, "Window"},
        {form.rbFullscreen, {104, 4, 96, 24}, "Fullscreen"},
        {form.rbFullscreenDesktop, {208, 4, 113, 24}, "Full-Desktop"},
        {form.chkVSync, {6, 72, 112, 24}, "Vertical Sync"},
        {form.gboxAudio, {8, 120, 344, 168}, "Audio"},
        {form.chkMute, {6, 120, 62, 24}, "Mute"},
        {form.tbarSound, {64, 0, 232, 46}, ""},
        {form.tbarSpeech, {64, 72, 232, 47}, ""},
        {form.tbarMusic, {64, 32, 232, 55}, ""},
        {form.lblSound, {6, 12, 44, 17}, "Sound"},
        {form.lblSpeech, {6, 88, 49, 17}, "Speech"},
        {form.lblMusic, {6, 48, 40, 17}, "Music"},
        {form.lblSoundValue, {304, 12, 32, 17}, "100"},
        {form.lblSpeechValue, {304, 88, 32, 17}, "100"},
        {form.lblMusicValue, {304, 48, 32, 17}, "100"},
        {form.gboxInput, {8, 288, 344, 49}, "Input"},
        {form.rbLeftHand, {9, 0, 111, 24}, "Left-Handed"},
        {form.rbRightHand, {216, 0, 120, 24}, "Right-Handed"},
        {form.gboxLang, {8, 336, 344, 64}, "Language"},
        {form.cmbLanguage, {6, 2, 330, 31}, ""},
        {form.gboxAdvVideo, {8, 8, 345, 104}, "Video"},
        {form.lblAppWinName, {8, 0, 99, 36}, "App Window Name"},
        {form.edtAppWinName, {104, 0, 229, 27}, "Glimmerstray"},
        {form.lblFramerate, {8, 44, 71, 17}, "Framerate"},
        {form.tbarFramerate, {104, 32, 192, 46}, ""},
        {form.lblFramerateValue, {303, 44, 30, 17}, "30"},
        {form.gboxAdvInput, {8, 112, 345, 80}, "Input"},
        {form.lblMouseSensitivity, {8, 0, 80, 56}, "Mouse Sensitivity"},
        {form.tbarMouseSensitivity, {104, 0, 192, 46}, ""},
        {form.lblMouseSensitivityValue, {302, 12, 31, 17}, "100"},
    };
    // Checks both the rectangle and the caption, title or text of each control.
    for (const auto& [control, geometry, text] : controls) {
      QCOMPARE(control->geometry(), geometry);
      QCOMPARE(textOf(control), text);
    }
    QVERIFY(form.lblAppWinName->wordWrap());
    QVERIFY(form.lblMouseSensitivity->wordWrap());
    QVERIFY(!form.cmbResolution->isEditable());
    QVERIFY(!form.cmbLanguage->isEditable());

    // Focus moves in the order of the layout.
    QCOMPARE(form.btnSave->nextInFocusChain(), form.pages);
    QVERIFY(form.rbWindowed->nextInFocusChain() == form.rbFullscreen);
    QVERIFY(form.chkMute->nextInFocusChain() == form.tbarSound);
    QVERIFY(form.tbarSpeech->nextInFocusChain() == form.tbarMusic);

    // "Maximum" comes first, then the fixed sizes in rising order.
    QCOMPARE(itemsOf(form.cmbResolution),
             QStringList({"Maximum", "800 x 450", "800 x 600", "960 x 540", "960 x 720", "1024 x 576",
                          "1024 x 600", "1024 x 768", "1280 x 720", "1280 x 1024", "1366 x 768", "1600 x 900",
                          "1600 x 1200", "1920 x 1080"}));
    const QStringList languages = itemsOf(form.cmbLanguage);
    // There are as many entries as LanguageTable has codes. Choosing entry 20 stores "ger" and
    // entry 29 stores "jap", the table's codes at those positions, so the list and the table share
    // one order.
    QCOMPARE(languages.size(), 53);
    QCOMPARE(languages[0], QString("Afrikaans"));
    QCOMPARE(languages[11], QString("Български"));
    QCOMPARE(languages[29], QString("日本語"));
    QCOMPARE(languages[52], QString("Cymraeg"));
  }

  // A full file sets every control, and each slider's value label shows its value.
  void loadFillsTheControls() {
    writeFile("config.json",
              R"({"AppWindowName": "Film", "XRes": 1366, "YRes": 768, "FullScr": true, "FullScrDesk": false,)"
              R"( "VSync": false, "Framerate": 45, "MouseSensitivity": 250, "LeftHand": true, "Mute": true,)"
              R"( "VolSound": 10, "VolMusic": 20, "VolSpeech": 30, "Lang": "ger"})");
    TMainForm form;
    QCOMPARE(form.edtAppWinName->text(), QString("Film"));
    QCOMPARE(form.cmbResolution->currentText(), QString("1366 x 768"));
    QVERIFY(form.cmbResolution->isEnabled());
    // FullScr true with FullScrDesk false is Fullscreen, which enables the resolution list.
    QVERIFY(form.rbFullscreen->isChecked());
    QVERIFY(!form.chkVSync->isChecked());
    QCOMPARE(form.tbarFramerate->value(), 45);
    QCOMPARE(form.lblFramerateValue->text(), QString("45"));
    QCOMPARE(form.tbarMouseSensitivity->value(), 250);
    QCOMPARE(form.lblMouseSensitivityValue->text(), QString("250"));
    QCOMPARE(form.tbarSound->value(), 10);
    QCOMPARE(form.lblSoundValue->text(), QString("10"));
    QCOMPARE(form.tbarMusic->value(), 20);
    QCOMPARE(form.lblMusicValue->text(), QString("20"));
    QCOMPARE(form.tbarSpeech->value(), 30);
    QCOMPARE(form.lblSpeechValue->text(), QString("30"));
    QVERIFY(form.chkMute->isChecked());
    QVERIFY(form.rbLeftHand->isChecked() && !form.rbRightHand->isChecked());
    QCOMPARE(form.cmbLanguage->currentText(), QString("Deutsch"));
    QCOMPARE(Config.XRes, 1366);
    QCOMPARE(Config.FullScrDesk, false);
  }

  // Control characters and a very long name pass from the file to the edit and to Config
  // unchanged.
  void longWindowNameIsShownAndKeptWhole() {
    // Control characters too stay as the file has them.
    const std::string name = "a\tb\nc" + std::string(40000, 'n');
    writeFile("config.json", R"({"AppWindowName": "a\tb\nc)" + std::string(40000, 'n') + R"("})");
    TMainForm form;
    // 40005 is the five characters before the run plus 40000.
    QCOMPARE(form.edtAppWinName->text().size(), qsizetype(40005));
    QVERIFY(Config.AppWindowName == name);
  }

  // A size missing from the table is added as a fifteenth entry, at index 14, and selected.
  void sizeOutsideTheTableIsAddedOnce() {
    writeFile("config.json", R"({"XRes": 1000, "YRes": 700, "FullScr": false})");
    TMainForm form;
    QCOMPARE(form.cmbResolution->count(), 15);
    QCOMPARE(form.cmbResolution->currentIndex(), 14);
    QCOMPARE(form.cmbResolution->currentText(), QString("1000 x 700"));
    QVERIFY(form.rbWindowed->isChecked());
    QVERIFY(form.cmbResolution->isEnabled());

    // Choosing another entry and back writes each entry's width and height to Config.
    choose(form.cmbResolution, 2);
    QCOMPARE(Config.XRes, 800);
    QCOMPARE(Config.YRes, 600);
    choose(form.cmbResolution, 14);
    QCOMPARE(Config.XRes, 1000);
    QCOMPARE(Config.YRes, 700);

    // Reloading the same size finds the added entry and does not add it again.
    clickAndClose(form.btnLoad);
    QCOMPARE(form.cmbResolution->count(), 15);
    QCOMPARE(form.cmbResolution->currentIndex(), 14);
  }

  void eachControlWritesItsMember() {
    TMainForm form;
    // Shown and exposed so that mouse clicks and key presses reach the controls.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QTest::mouseClick(form.chkMute, Qt::LeftButton);
    QCOMPARE(Config.Mute, true);
    QTest::mouseClick(form.chkVSync, Qt::LeftButton);
    QCOMPARE(Config.VSync, false);

    // Windowed clears both full screen flags and enables the resolution list.
    QTest::mouseClick(form.rbWindowed, Qt::LeftButton);
    QCOMPARE(Config.FullScr, false);
    QCOMPARE(Config.FullScrDesk, false);
    QVERIFY(form.cmbResolution->isEnabled());
    // Leaving desktop full screen keeps "Maximum" until the user chooses.
    QCOMPARE(form.cmbResolution->currentIndex(), 0);

    // A real key press in the list is a user's choice.
    form.cmbResolution->setFocus();
    // A key press in the list is user input, so Qt emits activated and the handler runs without
    // help.
    QTest::keyClick(form.cmbResolution, Qt::Key_Down);
    QCOMPARE(form.cmbResolution->currentIndex(), 1);
    QCOMPARE(Config.XRes, 800);
    QCOMPARE(Config.YRes, 450);
    choose(form.cmbResolution, 8);
    QCOMPARE(Config.XRes, 1280);
    QCOMPARE(Config.YRes, 720);
    choose(form.cmbResolution, 0);
    QCOMPARE(Config.XRes, 0);
    QCOMPARE(Config.YRes, 0);
    // 1920 x 1080 is chosen so the next check can see that Fullscreen keeps the chosen width.
    choose(form.cmbResolution, 13);

    QTest::mouseClick(form.rbFullscreen, Qt::LeftButton);
    QCOMPARE(Config.FullScr, true);
    QCOMPARE(Config.FullScrDesk, false);
    QCOMPARE(Config.XRes, 1920);
    QVERIFY(form.cmbResolution->isEnabled());

    // Desktop full screen puts the list back on "Maximum", stores 0 x 0 and disables the list.
    QTest::mouseClick(form.rbFullscreenDesktop, Qt::LeftButton);
    QCOMPARE(Config.FullScr, true);
    QCOMPARE(Config.FullScrDesk, true);
    QCOMPARE(Config.XRes, 0);
    QCOMPARE(Config.YRes, 0);
    QCOMPARE(form.cmbResolution->currentIndex(), 0);
    QVERIFY(!form.cmbResolution->isEnabled());

    QTest::mouseClick(form.rbLeftHand, Qt::LeftButton);
    QCOMPARE(Config.LeftHand, true);
    QTest::mouseClick(form.rbRightHand, Qt::LeftButton);
    QCOMPARE(Config.LeftHand, false);

    choose(form.cmbLanguage, 20);
    QCOMPARE(Config.Lang, std::string("ger"));
    choose(form.cmbLanguage, 29);
    QCOMPARE(Config.Lang, std::string("jap"));

    form.pages->setCurrentWidget(form.pgAdvanced);
    // The edit is cleared first, so the typed text is the whole name.
    form.edtAppWinName->clear();
    QTest::keyClicks(form.edtAppWinName, "Noir");
    QCOMPARE(Config.AppWindowName, std::string("Noir"));

    const struct {
      QSlider* bar;
      QLabel* value;
      std::int32_t* member;
    } bars[] = {
        {form.tbarFramerate, form.lblFramerateValue, &Config.Framerate},
        {form.tbarMouseSensitivity, form.lblMouseSensitivityValue, &Config.MouseSensitivity},
        {form.tbarSound, form.lblSoundValue, &Config.VolSound},
        {form.tbarMusic, form.lblMusicValue, &Config.VolMusic},
        {form.tbarSpeech, form.lblSpeechValue, &Config.VolSpeech},
    };
    for (const auto& [bar, value, member] : bars) {
      // Home moves a slider to its minimum and Right moves it one step up; each move writes both
      // the member and the value label.
      QTest::keyClick(bar, Qt::Key_Home);
      QCOMPARE(*member, bar->minimum());
      QTest::keyClick(bar, Qt::Key_Right);
      QCOMPARE(*member, bar->minimum() + 1);
      QCOMPARE(value->text(), QString::number(bar->minimum() + 1));
    }

    // The record now holds exactly what the controls show.
    DialogCloser closer;
    QTest::mouseClick(form.btnSave, Qt::LeftButton);
    // Each slider stands one step above its minimum: Framerate 10 + 1 = 11, MouseSensitivity 20 +
    // 1 = 21 and each volume 0 + 1 = 1. XRes and YRes are 0 from desktop full screen.
    QCOMPARE(QString::fromStdString(readFile("config.json")),
             QString(R"({ "AppWindowName" : "Noir", "XRes" : 0, "YRes" : 0, "FullScr" : true, )"
                     R"("FullScrDesk" : true, "VSync" : false, "Framerate" : 11, "MouseSensitivity" : 21, )"
                     R"("LeftHand" : false, "Mute" : true, "VolSound" : 1, "VolMusic" : 1, "VolSpeech" : 1, )"
                     R"("Lang" : "jap" })"));
  }

  // A larger application font must neither resize the window nor clip its captions.
  void windowKeepsItsSizeAndCaptionsFitWithALargerDesktopFont() {
    const QFont desktop = QApplication::font();
    QApplication::setFont(QFont("DejaVu Sans", 16));
    {
      TMainForm form;
      // The minimum and maximum both equal the design size, so the window cannot be resized.
      QCOMPARE(form.minimumSize(), QSize(376, 495));
      QCOMPARE(form.maximumSize(), QSize(376, 495));
      const QList<QWidget*> captioned{form.btnSave,        form.btnLoad,       form.lblResolution,
                                      form.rbWindowed,     form.rbFullscreen,  form.rbFullscreenDesktop,
                                      form.chkVSync,       form.chkMute,       form.lblSound,
                                      form.lblSpeech,      form.lblMusic,      form.lblSoundValue,
                                      form.lblSpeechValue, form.lblMusicValue, form.rbLeftHand,
                                      form.rbRightHand,    form.lblFramerate,  form.lblFramerateValue,
                                      form.lblMouseSensitivityValue};
      for (QWidget* control : captioned) {
        // A caption fits when the control's size hint lies within its fixed geometry.
        const QSize needed = control->sizeHint();
        QVERIFY2(needed.width() <= control->width() && needed.height() <= control->height(),
                 qPrintable(control->objectName() + QString(" of %1: needs %2 x %3 in %4 x %5")
                                                        .arg(control->property("text").toString())
                                                        .arg(needed.width())
                                                        .arg(needed.height())
                                                        .arg(control->width())
                                                        .arg(control->height())));
      }
      // Word-wrapped labels are checked by the height their text needs at their width.
      for (QLabel* wrapped : {form.lblAppWinName, form.lblMouseSensitivity})
        QVERIFY2(wrapped->heightForWidth(wrapped->width()) <= wrapped->height(), qPrintable(wrapped->text()));
    }
    // The form is gone by now, and the application font is restored for later tests.
    QApplication::setFont(desktop);
  }

  void tabEntersARadioGroupAtItsCheckedButton() {
    // Fullscreen is the checked mode button.
    writeFile("config.json", R"({"FullScr": true, "FullScrDesk": false})");
    TMainForm form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const auto press = [](int key) { QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key)); };

    form.cmbResolution->setFocus();
    // Tab from the list enters the mode group at its checked button, and the next Tab leaves the
    // group.
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.rbFullscreen);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.chkVSync);
    press(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form.rbFullscreen);
    // The arrow keys move within the group, checking as they go; Tab follows the checked one.
    press(Qt::Key_Right);
    QVERIFY(form.rbFullscreenDesktop->isChecked());
    QCOMPARE(QApplication::focusWidget(), form.rbFullscreenDesktop);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.chkVSync);
    press(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form.rbFullscreenDesktop);

    // The hand group is entered at its checked Right-Handed button, passing over Left-Handed.
    form.tbarMusic->setFocus();
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.rbRightHand);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.cmbLanguage);
  }

  void radioButtonsAreExclusiveInTheirGroup() {
    TMainForm form;
    QRadioButton* modes[] = {form.rbWindowed, form.rbFullscreen, form.rbFullscreenDesktop};
    // Checking one mode button clears the others and leaves the hand group alone.
    for (QRadioButton* chosen : modes) {
      chosen->setChecked(true);
      for (QRadioButton* mode : modes) QCOMPARE(mode->isChecked(), mode == chosen);
      // The hand buttons are a group of their own.
      QVERIFY(form.rbRightHand->isChecked());
    }
    // The last mode chosen in the loop was desktop full screen, and checking Left-Handed does not
    // clear it.
    form.rbLeftHand->setChecked(true);
    QVERIFY(!form.rbRightHand->isChecked());
    QVERIFY(form.rbFullscreenDesktop->isChecked());
  }

  void slidersLimitTheValuesShown() {
    TMainForm form;
    QCOMPARE(form.tbarSound->minimum(), 0);
    QCOMPARE(form.tbarSound->maximum(), 100);
    QCOMPARE(form.tbarMusic->maximum(), 100);
    QCOMPARE(form.tbarSpeech->maximum(), 100);
    QCOMPARE(form.tbarFramerate->minimum(), 10);
    QCOMPARE(form.tbarFramerate->maximum(), 60);
    QCOMPARE(form.tbarMouseSensitivity->minimum(), 20);
    QCOMPARE(form.tbarMouseSensitivity->maximum(), 300);
    for (QSlider* bar : {form.tbarSound, form.tbarMusic, form.tbarSpeech, form.tbarFramerate,
                         form.tbarMouseSensitivity}) {
      QCOMPARE(bar->orientation(), Qt::Horizontal);
      QCOMPARE(bar->tickPosition(), QSlider::NoTicks);
    }

    // The bar moves to its limit and its handler writes the limit...
    writeFile("config.json", R"({"Framerate": 200, "VolSound": 500, "MouseSensitivity": 1})");
    // Framerate 200 and MouseSensitivity 1 lie outside the ranges of 10 to 60 and 20 to 300
    // checked above.
    clickAndClose(form.btnLoad);
    QCOMPARE(form.tbarFramerate->value(), 60);
    QCOMPARE(Config.Framerate, 60);
    QCOMPARE(form.lblFramerateValue->text(), QString("60"));
    QCOMPARE(Config.MouseSensitivity, 20);
    // The sound bar stood at its limit already.
    QCOMPARE(form.tbarSound->value(), 100);
    // Because the bar did not move, the bar shows 100 while Config holds 500.
    QCOMPARE(Config.VolSound, 500);
    // ...unless it already stood there: then the file's value stays.
    clickAndClose(form.btnLoad);
    // The second load puts 200, 500 and 1 into Config again, and no bar moves, so no handler
    // overwrites them.
    QCOMPARE(Config.Framerate, 200);
    QCOMPARE(Config.VolSound, 500);
    QCOMPARE(Config.MouseSensitivity, 1);
  }

  void reloadShowsTheFileAndKeepsStateOnFailure() {
    TMainForm form;
    writeFile("config.json", R"({"FullScr": false, "Lang": "xyz", "XRes": 800, "YRes": 600})");
    // A successful reload shows no box.
    QVERIFY(clickAndClose(form.btnLoad).isEmpty());
    QVERIFY(form.rbWindowed->isChecked());
    QCOMPARE(form.cmbResolution->currentText(), QString("800 x 600"));
    QVERIFY(form.cmbResolution->isEnabled());
    // An unknown language shows the first item and is saved back as it was.
    QCOMPARE(form.cmbLanguage->currentIndex(), 0);
    QCOMPARE(Config.Lang, std::string("xyz"));

    const TConfig before = Config;
    // A file that is not an object fails the reload with a Critical box, and Config and the
    // controls stay as they were.
    writeFile("config.json", "[1]");
    const auto dialogs = clickAndClose(form.btnLoad);
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs[0].text, QString(kNotAnObject));
    QCOMPARE(dialogs[0].icon, QMessageBox::Critical);
    QVERIFY(Config == before);
    QVERIFY(form.rbWindowed->isChecked());

    // Saving over an empty object writes the unknown language code back unchanged.
    writeFile("config.json", "{}");
    clickAndClose(form.btnSave);
    QVERIFY(readFile("config.json").find(R"("Lang" : "xyz")") != std::string::npos);
  }

  // At construction, Windowed is checked without running its handler, so FullScrDesk stays true as
  // loaded. On Reload, after Fullscreen was checked, Windowed is checked again, its handler runs
  // and it clears FullScrDesk.
  void windowedAtDesignRunsNoHandler() {
    writeFile("config.json", R"({"FullScr": false, "FullScrDesk": true})");
    TMainForm form;
    QVERIFY(form.rbWindowed->isChecked());
    QCOMPARE(Config.FullScrDesk, true);
    form.rbFullscreen->setChecked(true);
    clickAndClose(form.btnLoad);
    QVERIFY(form.rbWindowed->isChecked());
    QCOMPARE(Config.FullScrDesk, false);
  }

  void unreadableFileAtStartShowsAndKeepsTheDefaults() {
    writeFile("config.json", "[1]");
    // The closer must exist before the form, since the form shows its error while it is being
    // built.
    DialogCloser closer;
    TMainForm form;
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, QString(kNotAnObject));
    QCOMPARE(closer.seen[0].icon, QMessageBox::Critical);
    QVERIFY(form.rbFullscreenDesktop->isChecked());
    QCOMPARE(form.cmbLanguage->currentText(), QString("English"));

    // Saving still fails while the file stays as it is...
    closer.seen.clear();
    // Saving reads the file first, so it fails the same way while the file is still unusable.
    QTest::mouseClick(form.btnSave, Qt::LeftButton);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, QString(kNotAnObject));
    QCOMPARE(QString::fromStdString(readFile("config.json")), QString("[1]"));

    // ...and once it is gone, writes what the form shows.
    std::filesystem::remove("config.json");
    closer.seen.clear();
    QTest::mouseClick(form.btnSave, Qt::LeftButton);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, QString("Config saved."));
    QCOMPARE(QString::fromStdString(readFile("config.json")), QString(kGoldenFirstSave));
  }

  // A failed save shows only a Critical box with the system's reason, not the confirmation.
  void failedSaveIsNotConfirmed() {
    TMainForm form;
    std::filesystem::create_symlink("missing/config.json", "config.json");
    const auto dialogs = clickAndClose(form.btnSave);
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs[0].icon, QMessageBox::Critical);
    QVERIFY(dialogs[0].text.contains("No such file or directory"));
  }

  void handlerFailureIsShownAndTheFormGoesOn() {
    TMainForm form;
    // A value no entry maps to, so that a failed handler leaving XRes alone can be seen.
    Config.XRes = 5;
    // The list starts disabled in desktop full screen, so it is enabled before the added item is
    // chosen.
    form.cmbResolution->setEnabled(true);
    form.cmbResolution->addItem("wide");
    DialogCloser closer;
    choose(form.cmbResolution, form.cmbResolution->count() - 1);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(closer.seen[0].text, QString("\"wide\" is not a resolution."));
    // The failed handler leaves XRes as it was, and the next choice still works.
    QCOMPARE(Config.XRes, 5);
    choose(form.cmbResolution, 1);
    QCOMPARE(Config.XRes, 800);
  }

  void screenshotOfTheWindow() {
    writeFile("config.json", R"({"XRes": 1280, "YRes": 720, "FullScr": true, "FullScrDesk": false,)"
                             R"( "Lang": "fre", "VolMusic": 60})");
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The folder comes from the GS_ARTIFACT_DIR macro and is created if needed.
    const QString folder = QStringLiteral(GS_ARTIFACT_DIR);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(form.grab().save(folder + "/GlimmerstrayConfig-basic.png"));
    form.pages->setCurrentWidget(form.pgAdvanced);
    QVERIFY(form.grab().save(folder + "/GlimmerstrayConfig-advanced.png"));
  }
};

// QTEST_MAIN supplies main with the application object; the moc include adds the Q_OBJECT code for
// a class defined in a .cpp file.
QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
