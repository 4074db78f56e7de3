#pragma once
// Mouse and key events sent straight to a control, as the window system would deliver them to
// the widget holding the mouse grab.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace glimora::test {

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void Press(QWidget* widget, QPoint at) { SendMouse(widget, QEvent::MouseButtonPress, at); }
inline void Release(QWidget* widget, QPoint at) { SendMouse(widget, QEvent::MouseButtonRelease, at); }
// A press and a release at the same place.
inline void Click(QWidget* widget, QPoint at) {
    Press(widget, at);
    Release(widget, at);
}
inline void Click(QWidget* widget) { Click(widget, widget->rect().center()); }

inline void Key(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &event);
}

}  // namespace glimora::test
