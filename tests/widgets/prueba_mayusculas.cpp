#include <QtTest>

#include <QLineEdit>

#include "teclear.h"
#include "widgets/mayusculas.h"

// A name field that capitalises each word as it is typed: at the start, after a blank, in the middle
// of what is there; accents and letters outside the basic plane; what is already written, set or
// pasted stays as it is, and a letter typed over a selection is kept as typed.
class PruebaMayusculas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tecleo_data()
    {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("seleccion");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<int>("cursorFinal");
        QTest::newRow("dos palabras") << "" << 0 << 0 << "ana lópez" << "Ana López" << 9;
        QTest::newRow("acentos y eñes") << "" << 0 << 0 << "álvaro ñúñez éboli" << "Álvaro Ñúñez Éboli" << 18;
        QTest::newRow("ya con mayúsculas") << "" << 0 << 0 << "Ana María" << "Ana María" << 9;
        QTest::newRow("el resto como se teclea") << "" << 0 << 0 << "JUAN mcDonald" << "JUAN McDonald" << 13;
        QTest::newRow("blancos de más") << "" << 0 << 0 << "  eva  luz " << "  Eva  Luz " << 11;
        QTest::newRow("en medio") << "Ana López" << 4 << 0 << "maría " << "Ana María López" << 10;
        QTest::newRow("al principio") << "López" << 0 << 0 << "ana " << "Ana López" << 4;
        QTest::newRow("lo que ya había se queda") << "ana" << 3 << 0 << " pérez" << "ana Pérez" << 9;
        QTest::newRow("sobre una selección") << "Juan De La Cruz" << 5 << 2 << "de" << "Juan de La Cruz" << 7;
        QTest::newRow("cifras y signos") << "" << 0 << 0 << "3º b" << "3º B" << 4;
    }
    void tecleo()
    {
        QFETCH(QString, inicial);
        QFETCH(int, cursor);
        QFETCH(int, seleccion);
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        QFETCH(int, cursorFinal);
        QLineEdit campo;
        capitalizarPalabras(&campo);
        campo.setText(inicial);
        QCOMPARE(campo.text(), inicial);
        campo.setCursorPosition(cursor);
        if (seleccion > 0)
            campo.setSelection(cursor, seleccion);
        pruebas::teclear(&campo, tecleado);
        QCOMPARE(campo.text(), queda);
        QCOMPARE(campo.cursorPosition(), cursorFinal);
        // What was typed is one step back, as in any field.
        campo.undo();
        QCOMPARE(campo.text(), inicial);
    }

    // A paste keeps its text; a field that is not for names is left alone.
    void pegadoYOtrosCampos()
    {
        QLineEdit nombre;
        capitalizarPalabras(&nombre);
        nombre.insert(QStringLiteral("de la cruz"));
        QCOMPARE(nombre.text(), QStringLiteral("de la cruz"));
        QLineEdit correo;
        pruebas::teclear(&correo, QStringLiteral("ana lópez"));
        QCOMPARE(correo.text(), QStringLiteral("ana lópez"));
    }

    void texto_data()
    {
        QTest::addColumn<QString>("entra");
        QTest::addColumn<QString>("sale");
        QTest::newRow("vacío") << "" << "";
        QTest::newRow("palabras") << "ana de la cruz" << "Ana De La Cruz";
        QTest::newRow("tabulador y salto") << "ana\tpau\nleo" << "Ana\tPau\nLeo";
        QTest::newRow("dígrafo") << QStringLiteral("ǆemal") << QStringLiteral("ǅemal");
        QTest::newRow("fuera del plano básico") << QStringLiteral("𐐨 𐐨𐐨") << QStringLiteral("𐐀 𐐀𐐨");
        QTest::newRow("sin letras") << "12 - 34" << "12 - 34";
    }
    void texto()
    {
        QFETCH(QString, entra);
        QFETCH(QString, sale);
        QCOMPARE(conPalabrasCapitalizadas(entra), sale);
        QCOMPARE(conPalabrasCapitalizadas(entra).size(), entra.size());
    }
};

QTEST_MAIN(PruebaMayusculas)
#include "prueba_mayusculas.moc"
