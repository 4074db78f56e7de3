#pragma once
// The preview window: the play list or one text on a large LED cross, as the sign shows it.

#include <QDialog>

#include <cstdint>
#include <memory>

namespace Ui {
class TFormPreview;
}

namespace glimora {

class TFormPreview : public QDialog {
    Q_OBJECT

public:
    explicit TFormPreview(QWidget* parent = nullptr);
    ~TFormPreview() override;

    std::unique_ptr<Ui::TFormPreview> ui;

    // The preview display's font charset: 161 (Greek) or 204 (Russian) by the main window's
    // language, else 0. It names the code page of the 8-bit texts the display shows.
    int32_t Charset = 0;

    // Charset from the main window's language (0 while there is no main window).
    void SetCharset();
};

// The preview window of the running program; nullptr outside CreateForms.
extern TFormPreview* FormPreview;

}  // namespace glimora
