#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace config_tool {

// Title of the program, shown by the error dialog too.
inline constexpr const char* ApplicationTitle = "Glimmerstray Config";

// The tool's one window: every setting in a control on the "Basic" and
// "Advanced" pages. Each control writes its setting into Config the moment the
// user changes it; "Save" writes Config to the file, "Reload" reads it again.
// Combo boxes react only to the user's choice; check boxes, radio buttons,
// sliders and the edit box also to changes made from code, and only when the
// value really changes. A failure of a handler is shown in an error dialog.
class TMainForm : public QWidget {
  Q_OBJECT

 public:
  // Builds the layout with its design values, then runs FormCreate.
  explicit TMainForm(QWidget* parent = nullptr);

  // Sets the caption, fills the lists and shows the settings read from the
  // file; when reading fails, shows the error and then the defaults, which
  // Config takes too.
  void FormCreate();
  // Writes Config to the file and confirms with "Config saved.".
  void btnSaveClick();
  // Reads the file into Config and shows it; on failure nothing changes.
  void btnLoadClick();

  void chkMuteChange();
  void chkVSyncChange();
  void cmbLanguageChange();
  void cmbResolutionChange();
  void edtAppWinNameChange();
  void rbWindowedChange();
  void rbFullscreenChange();
  void rbFullscreenDesktopChange();
  void rbLeftHandChange();
  void rbRightHandChange();
  void tbarFramerateChange();
  void tbarMouseSensitivityChange();
  void tbarSoundChange();
  void tbarMusicChange();
  void tbarSpeechChange();

  // Puts the resolutions and the languages in their lists, item 0 selected.
  void FillChoiceLists();
  // Copies Config into the controls; the handlers the changes run keep the
  // two in step (desktop full screen forces "Maximum", sliders limit values).
  void ShowConfig();

  // The controls; the form owns them through Qt's parent links.
  QPushButton* btnSave;
  QTabWidget* pages;
  QPushButton* btnLoad;

  QWidget* pgBasic;
  QGroupBox* gboxVideo;
  QLabel* lblResolution;
  QComboBox* cmbResolution;
  QGroupBox* gboxMode;
  QRadioButton* rbWindowed;
  QRadioButton* rbFullscreen;
  QRadioButton* rbFullscreenDesktop;
  QCheckBox* chkVSync;
  QGroupBox* gboxAudio;
  QCheckBox* chkMute;
  QSlider* tbarSound;
  QSlider* tbarSpeech;
  QSlider* tbarMusic;
  QLabel* lblSound;
  QLabel* lblSpeech;
  QLabel* lblMusic;
  QLabel* lblSoundValue;
  QLabel* lblSpeechValue;
  QLabel* lblMusicValue;
  QGroupBox* gboxInput;
  QRadioButton* rbLeftHand;
  QRadioButton* rbRightHand;
  QGroupBox* gboxLang;
  QComboBox* cmbLanguage;

  QWidget* pgAdvanced;
  QGroupBox* gboxAdvVideo;
  QLabel* lblAppWinName;
  QLineEdit* edtAppWinName;
  QLabel* lblFramerate;
  QSlider* tbarFramerate;
  QLabel* lblFramerateValue;
  QGroupBox* gboxAdvInput;
  QLabel* lblMouseSensitivity;
  QSlider* tbarMouseSensitivity;
  QLabel* lblMouseSensitivityValue;

 private:
  void buildBasicPage();
  void buildAdvancedPage();
  void connectHandlers();
  void showError(const QString& message);
  // Runs a handler so that no failure escapes into the event loop.
  template <class Handler>
  void guarded(Handler&& handler);
};

}  // namespace config_tool
