#pragma once
// The preview window: the play list or one text on a large LED cross, as the sign shows it.
// The main window's clock draws on its display while it is shown.

#include <QDialog>
#include <cstdint>
#include <memory>

namespace Ui {
class TFormPreview;
}

namespace glimora {

namespace gfx {
class Bitmap;
}
class TdispCrossimage;
struct EditionTraits;

class TFormPreview : public QDialog {
    Q_OBJECT

public:
    // The preview of the edition's cross.
    explicit TFormPreview(const EditionTraits& edition, QWidget* parent = nullptr);
    ~TFormPreview() override;

    // What the clock plays here: 0 nothing (the main window's thumbnails run), 1 the play
    // list, 2 one text. Back to 0 whenever the window closes.
    int32_t PreviewMode = 0;
    // Ticks of the entry being played (mode 1) or of the text (mode 2).
    int32_t Ticks = 0;
    // The play-list entry being played (mode 1).
    int32_t EntryIndex = 0;

    // The preview display's font charset: 161 (Greek) or 204 (Russian) by the main window's
    // language, else 0. It names the code page of the 8-bit texts the display shows.
    int32_t Charset = 0;

    // Charset for the main window's `language`.
    void SetCharset(int language);

    // The display the clock draws on.
    TdispCrossimage& Display() const;
    // The picture a text preview starts from.
    const gfx::Bitmap& TextBackground() const;
    // Mode 1 from the first entry, the display black until the clock's first frame.
    void StartPlayList(const gfx::Bitmap& black);
    // Mode 2 for the text the caller has put on the display: it scrolls in from its start, on
    // the text background.
    void StartText();

    // Nothing plays: mode, ticks and entry 0.
    void FormCreate();
    // The window closed, however: mode 0, so the next tick goes back to the thumbnails.
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::TFormPreview> ui;
};

}  // namespace glimora
