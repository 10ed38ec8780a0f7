#pragma once
// Types a text into a widget key by key, as a keyboard would, letters with accents and ñ included
// (QTest::keyClicks knows only the keys of a US keyboard).

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace pruebas {

inline void teclear(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) {
        const int tecla = c == QLatin1Char(' ') ? int(Qt::Key_Space) : c.unicode() < 128 && c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent pulsa(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &pulsa);
        QKeyEvent suelta(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &suelta);
    }
}

} // namespace pruebas
