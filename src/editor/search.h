#pragma once
// The notice "Searching Cross, Please"; created at start-up, never shown.

#include <QWidget>

#include <memory>

namespace Ui {
class TFormsearch;
}

namespace glimora {

class TFormsearch : public QWidget {
    Q_OBJECT

public:
    explicit TFormsearch(QWidget* parent = nullptr);
    ~TFormsearch() override;

private:
    std::unique_ptr<Ui::TFormsearch> ui;
};

}  // namespace glimora
