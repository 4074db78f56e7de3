// The widget libraries' and programs' precompiled headers: the core set and the widgets the
// forms use most.
#pragma once

#include "core.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
