/*
 * Builds the notice's widgets from its generated form on construction.
 */
#include "editor/search.h"

#include "ui_search.h"

namespace glimora {

TFormsearch::TFormsearch(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TFormsearch>()) {
    ui->setupUi(this);
}

TFormsearch::~TFormsearch() = default;

}  // namespace glimora
