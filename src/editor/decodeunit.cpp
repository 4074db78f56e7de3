/*
 * Checks the access code in front of the translation editor by comparing a salted SHA-256 of the
 * upper-cased entry with the setting, or with the built-in value when the settings file lacks the
 * key. Reset clears Granted and Attempts before each opening. Check updates them on each Return or
 * OK press and closes the dialog on a match or after the third miss.
 */
#include "editor/decodeunit.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QPalette>

#include "controls/Tranbtn.h"
#include "platform/settingsStore.h"
#include "ui_decodeunit.h"

namespace glimora {

namespace {

constexpr int kTries = 3;

// What a settings file without the key stands for: the hash of the code the editor has always
// opened with.
constexpr char kDefaultEditorCodeHash[] =
    "6d3a1f0c95b2e847:"
    "9d2f02917c3a212e549b905d5cb7ab307c78ab97ebac3b81ef5298b1e49f8e24";

// Equal texts, taking as long whatever differs.
bool SameText(const QByteArray& a, const QByteArray& b) {
    // Only texts of equal length reach the loop, which ORs the XOR of every byte pair, so a
    // mismatch anywhere leaves diff nonzero.
    if (a.size() != b.size()) return false;
    unsigned diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= unsigned(uint8_t(a[i]) ^ uint8_t(b[i]));
    return diff == 0;
}

}  // namespace

QString EditorCodeHash(const QByteArray& salt, const QString& code) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(code.toUtf8());
    return QString::fromLatin1(salt.toHex()) + QLatin1Char(':') + QString::fromLatin1(hash.result().toHex());
}

bool EditorCodeMatches(const QString& stored, const QString& code) {
    const qsizetype colon = stored.indexOf(QLatin1Char(':'));
    // A colon at index 0 means no salt, and no colon gives −1; both match nothing.
    if (colon <= 0) return false;
    const QByteArray saltHex = stored.left(colon).trimmed().toLatin1();
    const QByteArray hashHex = stored.mid(colon + 1).trimmed().toLower().toLatin1();
    const QByteArray salt = QByteArray::fromHex(saltHex);
    // QByteArray::fromHex skips characters that are not hex digits, so encoding the salt again and
    // comparing it rejects such text and odd lengths; a salt "AB" decodes to one byte and encodes
    // back as "ab", which passes. 64 hex digits are one SHA-256.
    if (salt.isEmpty() || salt.toHex() != saltHex.toLower() || hashHex.size() != 64) return false;
    const QString computed = EditorCodeHash(salt, code);
    // Only the part after the computed value's colon is compared, and it is set against the
    // lower-cased stored hash because toHex writes lower case.
    return SameText(computed.mid(computed.indexOf(QLatin1Char(':')) + 1).toLatin1(), hashHex);
}

QString StoredEditorCodeHash() {
    const SettingsStore store;
    return store.ReadString(QString::fromLatin1(kEditorCodeSection), QString::fromLatin1(kEditorCodeKey),
                            QString::fromLatin1(kDefaultEditorCodeHash));
}

TdecodeForm::TdecodeForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TdecodeForm>()) {
    // The font first, which the controls then take as they are made.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    setFont(font);
    ui->setupUi(this);
    setObjectName(QStringLiteral("decodeForm"));
    setFixedSize(329, 169);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The sky-blue panel.
    QPalette palette = ui->Panel1->palette();
    palette.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));
    ui->Panel1->setPalette(palette);
    for (TMTranBtn* button : {ui->MTranBtn3, ui->MTranBtn1}) button->SetColor(gfx::Color(0xF0CAA6));
    connect(ui->MaskEdit1, &QLineEdit::returnPressed, this, &TdecodeForm::Check);
    connect(ui->MTranBtn3, &TMTranBtn::OnClick, this, &TdecodeForm::MTranBtn3Click);
    connect(ui->MTranBtn1, &TMTranBtn::OnClick, this, &TdecodeForm::MTranBtn1Click);
}

TdecodeForm::~TdecodeForm() = default;

void TdecodeForm::Reset() {
    Granted = 0;
    Attempts = 0;
    ui->MaskEdit1->clear();
}

void TdecodeForm::Check() {
    // Compared exactly after upper-casing: blanks around the code make it wrong.
    if (EditorCodeMatches(StoredEditorCodeHash(), ui->MaskEdit1->text().toUpper())) {
        Granted = 1;
        accept();
    }
    ui->MaskEdit1->clear();
    // This runs after a match too, but by then accept has hidden the dialog, so the isVisible test
    // keeps the count from turning a grant into a reject. Three wrong entries take Attempts to 1,
    // 2 and 3, and the third one rejects.
    Attempts += 1;
    if (Attempts >= kTries && isVisible()) reject();
}

void TdecodeForm::MTranBtn3Click() { Check(); }

void TdecodeForm::MTranBtn1Click() { reject(); }

}  // namespace glimora
