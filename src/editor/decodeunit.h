#pragma once
// The Login dialog in front of the translation editor: three tries per opening at the access
// code, whose salted hash is a setting.

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

namespace Ui {
class TdecodeForm;
}

namespace glimora {

// The settings section and key of the access code's hash, and its form "salt:hash": the salt
// and the SHA-256 of the salt's bytes followed by the code's UTF-8 bytes, both in hex.
inline constexpr char kEditorCodeSection[] = "Default";
inline constexpr char kEditorCodeKey[] = "EditorCodeHash";

// The setting's value for `code` with `salt` (the code as it is compared: upper case).
QString EditorCodeHash(const QByteArray& salt, const QString& code);
// True when `code` matches the stored value (`stored` as in the settings file); a value that
// is not of the form above matches nothing.
bool EditorCodeMatches(const QString& stored, const QString& code);
// The stored value in the settings file, or the built-in default when there is none.
QString StoredEditorCodeHash();

class TdecodeForm : public QDialog {
    Q_OBJECT

public:
    explicit TdecodeForm(QWidget* parent = nullptr);
    ~TdecodeForm() override;

    int32_t Granted = 0;   // 1 once a right code was entered
    int32_t Attempts = 0;  // entries tried since the dialog was opened

    // A new opening: nothing granted, no tries, the entry empty.
    void Reset();
    // The check: a right code grants and closes; every entry counts as a try and is emptied,
    // and the third closes the dialog.
    void Check();
    void MTranBtn3Click();
    void MTranBtn1Click();

private:
    std::unique_ptr<Ui::TdecodeForm> ui;
};

}  // namespace glimora
