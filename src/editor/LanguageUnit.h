#pragma once
// The translation editor: the English texts beside those of one other language, editable.

#include <QDialog>
#include <memory>

namespace Ui {
class TLanguageForm;
}

namespace glimora {

class TLanguageForm : public QDialog {
    Q_OBJECT

public:
    explicit TLanguageForm(QWidget* parent = nullptr);
    ~TLanguageForm() override;

    // The row numbers and the English heading.
    void FormCreate();
    // Heading of the edited language's column.
    void SetLanguageName(const QString& name);
    // One row per text in use: the English text and that of `language`.
    void LoadLanguage(int language);
    // The second column into `language`'s texts, each cut to 100 characters; an empty cell
    // stores the English text. The English texts are never changed here.
    void StoreLanguage(int language);

private:
    std::unique_ptr<Ui::TLanguageForm> ui;
};

}  // namespace glimora
