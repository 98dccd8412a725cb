/*
 * Builds and runs the settings window. The constructor places fixed controls on two tab pages and
 * connects each control's signal, through guarded, to its handler; then FormCreate fills the
 * choice lists, loads Config and shows it. Handlers copy each change straight into Config, which
 * Save writes and Reload replaces, and ShowConfig copies Config back into the controls. Setters on
 * check boxes, radio buttons, sliders and the edit box emit their signals, so ShowConfig runs
 * those handlers too. Combo boxes listen to activated and stay silent, so Config's size and
 * language must be set by hand where code selects an item.
 */
#include "config-tool/main_form.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>
#include <initializer_list>
#include <limits>

#include "config-tool/config_store.hpp"
#include "core/low/version.hpp"

namespace config_tool {

namespace {

constexpr const char* ProductName = "Glimmerstray";
constexpr const char* ToolName = "Config";
constexpr int kDesignFontPixels = 12;

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString resolutionText(std::int32_t width, std::int32_t height) {
  return QString::number(width) + " x " + QString::number(height);
}

// Children of a group box are placed inside its frame and below its title,
// as the positions of the layout are meant.
QWidget* clientArea(QGroupBox* box) {
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* client = new QWidget(box);
  layout->addWidget(client);
  return client;
}

template <class Control>
Control* place(Control* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
  return control;
}

QLabel* label(QWidget* parent, const char* text, int left, int top, int width, int height) {
  return place(new QLabel(QString::fromUtf8(text), parent), left, top, width, height);
}

QSlider* trackBar(QWidget* parent, int minimum, int maximum, int position, int left, int top, int width,
                  int height) {
  auto* bar = place(new QSlider(Qt::Horizontal, parent), left, top, width, height);
  // The range is set before the value: a new QSlider runs 0 to 99, so setting 100 first would
  // leave 99.
  bar->setRange(minimum, maximum);
  bar->setValue(position);
  bar->setSingleStep(1);
  bar->setTickPosition(QSlider::NoTicks);
  return bar;
}

QGroupBox* groupBox(QWidget* parent, const char* title, int left, int top, int width, int height) {
  return place(new QGroupBox(QString::fromUtf8(title), parent), left, top, width, height);
}

// Tab enters a group of radio buttons at its checked one, as desktop users
// expect; the arrow keys move within the group.
void tabStopsAtChecked(std::initializer_list<QRadioButton*> group) {
  for (QRadioButton* button : group) {
    // The checked button takes focus from Tab and clicks, the others only from clicks, so Tab
    // lands on the checked one.
    const auto follow = [button] { button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus); };
    // Applied once now for the state set before this call; afterwards each toggle updates it.
    follow();
    // The button itself is the context, so the connection ends with it.
    QObject::connect(button, &QRadioButton::toggled, button, follow);
  }
}

// Only a bar's own handler updates the label beside it.
void takePosition(const QSlider* bar, QLabel* valueLabel, std::int32_t& setting) {
  // The label shows the value stored in the setting, which is the bar's position after any
  // clamping.
  setting = bar->value();
  valueLabel->setText(QString::number(setting));
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QString::fromUtf8(ApplicationTitle));
  setGeometry(371, 137, 376, 495);
  // The controls stand at fixed places: a larger window would only show gaps.
  setFixedSize(376, 495);
  // The places and sizes were made for captions of this size; the desktop's
  // own size could clip them.
  QFont designFont = font();
  designFont.setPixelSize(kDesignFontPixels);
  setFont(designFont);

  // Created in tab order: Qt's focus chain follows creation.
  btnSave = place(new QPushButton("Save", this), 240, 456, 128, 32);
  pages = place(new QTabWidget(this), 8, 8, 360, 442);
  buildBasicPage();
  buildAdvancedPage();
  pages->setCurrentWidget(pgBasic);
  // Created last, so it ends the focus chain after the pages.
  btnLoad = place(new QPushButton("Reload", this), 8, 456, 134, 32);

  // Design values are in place before any handler listens.
  connectHandlers();
  // With the handlers connected, ShowConfig's changes pass through them, which is how slider
  // clamping and the desktop full-screen rule reach Config.
  FormCreate();
}

void TMainForm::buildBasicPage() {
  // addTab makes the tab widget its parent, so none is given here.
  pgBasic = new QWidget;
  pages->addTab(pgBasic, "Basic");

  gboxVideo = groupBox(pgBasic, "Video", 8, 0, 344, 120);
  QWidget* video = clientArea(gboxVideo);
  lblResolution = label(video, "Resolution", 9, 4, 74, 17);
  cmbResolution = place(new QComboBox(video), 98, 0, 238, 31);
  // An untitled box of their own keeps the three mode buttons an exclusive group apart from the
  // other radio buttons on the page.
  gboxMode = groupBox(video, "", 6, 32, 330, 36);
  QWidget* mode = clientArea(gboxMode);
  rbWindowed = place(new QRadioButton("Window", mode), 8, 4, 83, 24);
  rbWindowed->setChecked(true);
  rbFullscreen = place(new QRadioButton("Fullscreen", mode), 104, 4, 96, 24);
  rbFullscreenDesktop = place(new QRadioButton("Full-Desktop", mode), 208, 4, 113, 24);
  // Called after the default is checked, so the first focus policies match it.
  tabStopsAtChecked({rbWindowed, rbFullscreen, rbFullscreenDesktop});
  chkVSync = place(new QCheckBox("Vertical Sync", video), 6, 72, 112, 24);
  chkVSync->setChecked(true);

  gboxAudio = groupBox(pgBasic, "Audio", 8, 120, 344, 168);
  QWidget* audio = clientArea(gboxAudio);
  chkMute = place(new QCheckBox("Mute", audio), 6, 120, 62, 24);
  // Each volume slider runs from 0 to 100 and starts at 100, as its value label does.
  tbarSound = trackBar(audio, 0, 100, 100, 64, 0, 232, 46);
  tbarSpeech = trackBar(audio, 0, 100, 100, 64, 72, 232, 47);
  tbarMusic = trackBar(audio, 0, 100, 100, 64, 32, 232, 55);
  lblSound = label(audio, "Sound", 6, 12, 44, 17);
  lblSpeech = label(audio, "Speech", 6, 88, 49, 17);
  lblMusic = label(audio, "Music", 6, 48, 40, 17);
  lblSoundValue = label(audio, "100", 304, 12, 32, 17);
  lblSpeechValue = label(audio, "100", 304, 88, 32, 17);
  lblMusicValue = label(audio, "100", 304, 48, 32, 17);

  gboxInput = groupBox(pgBasic, "Input", 8, 288, 344, 49);
  QWidget* input = clientArea(gboxInput);
  // These two form their own group, so checking one here leaves the mode buttons alone.
  rbLeftHand = place(new QRadioButton("Left-Handed", input), 9, 0, 111, 24);
  rbRightHand = place(new QRadioButton("Right-Handed", input), 216, 0, 120, 24);
  rbRightHand->setChecked(true);
  tabStopsAtChecked({rbLeftHand, rbRightHand});

  gboxLang = groupBox(pgBasic, "Language", 8, 336, 344, 64);
  cmbLanguage = place(new QComboBox(clientArea(gboxLang)), 6, 2, 330, 31);
}

void TMainForm::buildAdvancedPage() {
  pgAdvanced = new QWidget;
  pages->addTab(pgAdvanced, "Advanced");

  gboxAdvVideo = groupBox(pgAdvanced, "Video", 8, 8, 345, 104);
  QWidget* video = clientArea(gboxAdvVideo);
  lblAppWinName = label(video, "App Window Name", 8, 0, 99, 36);
  lblAppWinName->setWordWrap(true);
  edtAppWinName = place(new QLineEdit("Glimmerstray", video), 104, 0, 229, 27);
  // The edit box's own cap would cut a long name read from the file, and its
  // handler would then write the cut name back.
  edtAppWinName->setMaxLength(std::numeric_limits<int>::max());
  lblFramerate = label(video, "Framerate", 8, 44, 71, 17);
  // Framerate runs from 10 to 60 and starts at 30; sensitivity below runs from 20 to 300 and
  // starts at 100. A value read outside a range is clamped when shown.
  tbarFramerate = trackBar(video, 10, 60, 30, 104, 32, 192, 46);
  lblFramerateValue = label(video, "30", 303, 44, 30, 17);

  gboxAdvInput = groupBox(pgAdvanced, "Input", 8, 112, 345, 80);
  QWidget* input = clientArea(gboxAdvInput);
  lblMouseSensitivity = label(input, "Mouse Sensitivity", 8, 0, 80, 56);
  lblMouseSensitivity->setWordWrap(true);
  tbarMouseSensitivity = trackBar(input, 20, 300, 100, 104, 0, 192, 46);
  lblMouseSensitivityValue = label(input, "100", 302, 12, 31, 17);
}

void TMainForm::connectHandlers() {
  const auto on = [this](auto* control, auto signal, void (TMainForm::*handler)()) {
    // The slot takes no arguments: Qt drops the signal's arguments, and each handler reads its
    // control's state itself. With this form as context, the connection ends with the form.
    connect(control, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
  };
  on(btnSave, &QPushButton::clicked, &TMainForm::btnSaveClick);
  on(btnLoad, &QPushButton::clicked, &TMainForm::btnLoadClick);
  on(chkMute, &QCheckBox::toggled, &TMainForm::chkMuteChange);
  on(chkVSync, &QCheckBox::toggled, &TMainForm::chkVSyncChange);
  // "activated" comes only from the user's choice, not from code selecting an item.
  on(cmbLanguage, &QComboBox::activated, &TMainForm::cmbLanguageChange);
  on(cmbResolution, &QComboBox::activated, &TMainForm::cmbResolutionChange);
  // textChanged, unlike textEdited, also fires when ShowConfig sets the text.
  on(edtAppWinName, &QLineEdit::textChanged, &TMainForm::edtAppWinNameChange);
  // toggled fires for the button being unchecked as well as for the one being checked; the
  // handlers act only on the latter.
  on(rbWindowed, &QRadioButton::toggled, &TMainForm::rbWindowedChange);
  on(rbFullscreen, &QRadioButton::toggled, &TMainForm::rbFullscreenChange);
  on(rbFullscreenDesktop, &QRadioButton::toggled, &TMainForm::rbFullscreenDesktopChange);
  on(rbLeftHand, &QRadioButton::toggled, &TMainForm::rbLeftHandChange);
  on(rbRightHand, &QRadioButton::toggled, &TMainForm::rbRightHandChange);
  // valueChanged fires only when the position really changes, which includes clamping by setValue.
  on(tbarFramerate, &QSlider::valueChanged, &TMainForm::tbarFramerateChange);
  on(tbarMouseSensitivity, &QSlider::valueChanged, &TMainForm::tbarMouseSensitivityChange);
  on(tbarSound, &QSlider::valueChanged, &TMainForm::tbarSoundChange);
  on(tbarMusic, &QSlider::valueChanged, &TMainForm::tbarMusicChange);
  on(tbarSpeech, &QSlider::valueChanged, &TMainForm::tbarSpeechChange);
}

void TMainForm::showError(const QString& message) {
  // Blocks in its own event loop until dismissed, titled with ApplicationTitle rather than the
  // caption FormCreate sets.
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(ApplicationTitle), message, QMessageBox::Ok, this);
  box.exec();
}

template <class Handler>
void TMainForm::guarded(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& failure) {
    showError(QString::fromUtf8(failure.what()));
  }
}

void TMainForm::FormCreate() {
  // Replaces the constructor's title with the product name, the version and the tool name.
  setWindowTitle(QString::fromUtf8(ProductName) + " " + core::low::kVersion + " " + ToolName);
  // The lists come first, because ShowConfig selects items by their index.
  FillChoiceLists();
  if (const auto loaded = LoadConfig(); !loaded) {
    showError(QString::fromStdString(loaded.error()));
    // What the form shows is what "Save" writes: not a zeroed record the
    // player would refuse.
    Config = ConfigDefaults();
  }
  // Reached on both paths, with either the file's settings or the defaults.
  ShowConfig();
}

void TMainForm::btnSaveClick() {
  if (const auto saved = SaveConfig(); !saved) {
    showError(QString::fromStdString(saved.error()));
    return;
  }
  // Shown only when SaveConfig succeeded.
  QMessageBox box(QMessageBox::Information, "Info", "Config saved.", QMessageBox::Ok, this);
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
}

void TMainForm::btnLoadClick() {
  if (const auto loaded = LoadConfig(); !loaded) {
    showError(QString::fromStdString(loaded.error()));
    return;
  }
  // Only a successful read reaches this point, so after a failure the controls keep what they
  // showed.
  ShowConfig();
}

void TMainForm::chkMuteChange() { Config.Mute = chkMute->isChecked(); }

void TMainForm::chkVSyncChange() { Config.VSync = chkVSync->isChecked(); }

void TMainForm::cmbLanguageChange() {
  const int index = cmbLanguage->currentIndex();
  // The index is -1 when the list is empty; the upper bound stops a list longer than the table
  // from reading past it.
  if (index < 0 || index >= static_cast<int>(LanguageTable.size())) return;
  Config.Lang = std::string(LanguageTable[static_cast<std::size_t>(index)].Code);
}

void TMainForm::cmbResolutionChange() {
  const int index = cmbResolution->currentIndex();
  if (index < 0) return;
  // Item 0, "Maximum", is stored as XRes = YRes = 0.
  if (index == 0) {
    Config.XRes = 0;
    Config.YRes = 0;
    return;
  }
  const QString text = cmbResolution->itemText(index);
  // Items have the form "W x H": "1280 x 720" splits into "1280 " and " 720", which trim and read
  // as 1280 and 720. Text without an x, or with more than one, gives a piece count other than 2,
  // and both reads stay false.
  const QStringList pieces = text.split('x');
  bool widthRead = false;
  bool heightRead = false;
  const int width = pieces.size() == 2 ? pieces[0].trimmed().toInt(&widthRead) : 0;
  const int height = pieces.size() == 2 ? pieces[1].trimmed().toInt(&heightRead) : 0;
  if (!widthRead || !heightRead) {
    // Config keeps its old size when the text does not parse.
    showError("\"" + text + "\" is not a resolution.");
    return;
  }
  Config.XRes = width;
  Config.YRes = height;
}

void TMainForm::edtAppWinNameChange() { Config.AppWindowName = edtAppWinName->text().toStdString(); }

void TMainForm::rbWindowedChange() {
  if (!rbWindowed->isChecked()) return;
  // Each of the three mode handlers sets both flags, so the pair always names one mode:
  // false/false windowed, true/false full screen, true/true desktop full screen.
  Config.FullScr = false;
  Config.FullScrDesk = false;
  // Leaving desktop full screen enables the list again; Config keeps 0 x 0 until the user picks a
  // size.
  cmbResolution->setEnabled(true);
}

void TMainForm::rbFullscreenChange() {
  if (!rbFullscreen->isChecked()) return;
  Config.FullScr = true;
  Config.FullScrDesk = false;
  cmbResolution->setEnabled(true);
}

void TMainForm::rbFullscreenDesktopChange() {
  if (!rbFullscreenDesktop->isChecked()) return;
  Config.FullScr = true;
  Config.FullScrDesk = true;
  // setCurrentIndex emits no activated, so Config's size is set by hand next, and the disabled
  // list stops the user from picking another.
  cmbResolution->setCurrentIndex(0);
  Config.XRes = 0;
  Config.YRes = 0;
  cmbResolution->setEnabled(false);
}

void TMainForm::rbLeftHandChange() {
  // The button being unchecked has no effect; only the newly checked one writes LeftHand.
  if (rbLeftHand->isChecked()) Config.LeftHand = true;
}

void TMainForm::rbRightHandChange() {
  if (rbRightHand->isChecked()) Config.LeftHand = false;
}

// The label and Config take the bar's position, already clamped to its range.
void TMainForm::tbarFramerateChange() { takePosition(tbarFramerate, lblFramerateValue, Config.Framerate); }

void TMainForm::tbarMouseSensitivityChange() {
  takePosition(tbarMouseSensitivity, lblMouseSensitivityValue, Config.MouseSensitivity);
}

void TMainForm::tbarSoundChange() { takePosition(tbarSound, lblSoundValue, Config.VolSound); }

void TMainForm::tbarMusicChange() { takePosition(tbarMusic, lblMusicValue, Config.VolMusic); }

void TMainForm::tbarSpeechChange() { takePosition(tbarSpeech, lblSpeechValue, Config.VolSpeech); }

void TMainForm::FillChoiceLists() {
  cmbResolution->clear();
  cmbResolution->addItem("Maximum");
  // Starts from 1 because item 0, "Maximum", takes the place of row 0, so item i shows row i.
  for (std::size_t i = 1; i < Resolutions.size(); ++i) {
    cmbResolution->addItem(resolutionText(Resolutions[i].Width, Resolutions[i].Height));
  }
  cmbResolution->setCurrentIndex(0);

  cmbLanguage->clear();
  // Item i shows row i's NativeName; cmbLanguageChange maps the index back to that row's Code.
  for (const auto& language : LanguageTable) cmbLanguage->addItem(fromUtf8(language.NativeName));
  cmbLanguage->setCurrentIndex(0);
}

void TMainForm::ShowConfig() {
  // A changed text emits textChanged, and its handler writes the text back into Config as UTF-8.
  edtAppWinName->setText(fromUtf8(Config.AppWindowName));

  // Only the table's rows are searched; a size outside it is an item of its
  // own after them, added once and chosen again on later calls.
  int resolution = -1;
  // Row i matches item i, with row 0 shown as "Maximum".
  for (std::size_t i = 0; i < Resolutions.size(); ++i) {
    if (Resolutions[i].Width == Config.XRes && Resolutions[i].Height == Config.YRes) {
      resolution = static_cast<int>(i);
      break;
    }
  }
  if (resolution < 0) {
    const QString text = resolutionText(Config.XRes, Config.YRes);
    resolution = cmbResolution->findText(text);
    // findText gives -1 when the text is absent, which is below the table size, so the item is
    // added. With an 8-row table, 1000 x 700 becomes item 8; the next call finds it at 8, which is
    // not below 8, and reuses it.
    if (resolution < static_cast<int>(Resolutions.size())) {
      cmbResolution->addItem(text);
      resolution = cmbResolution->count() - 1;
    }
  }
  // Selecting from code emits no activated, so Config keeps its size.
  cmbResolution->setCurrentIndex(resolution);

  // The mode is set after the size, so that desktop full screen, through its handler, overrides
  // the size with "Maximum" and 0 x 0. A button that is already checked emits nothing.
  if (!Config.FullScr) {
    rbWindowed->setChecked(true);
  } else if (!Config.FullScrDesk) {
    rbFullscreen->setChecked(true);
  } else {
    rbFullscreenDesktop->setChecked(true);
  }
  chkVSync->setChecked(Config.VSync);

  // A value outside a slider's range is clamped, and the handler writes it back: a Framerate of
  // 120 shows, and becomes, 60 when the bar stood elsewhere.
  tbarFramerate->setValue(Config.Framerate);
  tbarMouseSensitivity->setValue(Config.MouseSensitivity);
  tbarSound->setValue(Config.VolSound);
  tbarMusic->setValue(Config.VolMusic);
  tbarSpeech->setValue(Config.VolSpeech);

  chkMute->setChecked(Config.Mute);
  if (Config.LeftHand) {
    rbLeftHand->setChecked(true);
  } else {
    rbRightHand->setChecked(true);
  }

  // A code missing from the table shows row 0; the combo emits no activated, so Config.Lang keeps
  // that code until the user picks a language.
  int language = 0;
  for (std::size_t i = 0; i < LanguageTable.size(); ++i) {
    if (LanguageTable[i].Code == Config.Lang) {
      language = static_cast<int>(i);
      break;
    }
  }
  cmbLanguage->setCurrentIndex(language);
}

}  // namespace config_tool
