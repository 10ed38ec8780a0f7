#pragma once
// The form that adds one piece to a project by hand: a server folder, a GitHub repository or a
// database (read from a web folder of the project or typed in). Closes with true once added.

#include <QCoroTask>
#include <QMap>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class QButtonGroup;
class FilaInterruptor;
class Interruptor;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace codigo {
// What the form holds when "Añadir" is pressed.
struct FormaPieza {
    QString tipo = QStringLiteral("carpeta");  // "carpeta", "repo" or "base"
    QString origen = QStringLiteral("carpeta"); // databases: "carpeta" or "manual"
    QString motor = QStringLiteral("mysql");    // typed databases: "mysql" or "sqlite"
    bool cliente = false;
    std::optional<qint64> carpetaId;
    QMap<QString, QString> campos; // by key, as typed
};
// The body sent: only the fields of the current choices, trimmed, except the password.
Json cuerpoPieza(const FormaPieza& f);
} // namespace codigo

// The server's folders, one level at a time; closes with the chosen folder's path.
class ElegirCarpetaPagina : public Pagina {
    Q_OBJECT
public:
    explicit ElegirCarpetaPagina(Api* api, QWidget* padre = nullptr);

private:
    void ir(const QString& ruta);
    QWidget* construir(const Json& datos);

    QPointer<Api> api_;
};

class AnadirPiezaPagina : public Pagina {
    Q_OBJECT
public:
    AnadirPiezaPagina(Api* api, qint64 proyectoId, Json carpetas, QWidget* padre = nullptr);

    QCoro::Task<> anadir();
    QCoro::Task<> elegirCarpeta();

private:
    void mostrar();
    QString tipoElegido() const;

    QPointer<Api> api_;
    qint64 proyectoId_;
    Json carpetas_;
    codigo::FormaPieza forma_;
    QMap<QString, QLineEdit*> campos_;
    QButtonGroup* tipo_ = nullptr;
    QComboBox* origen_ = nullptr;
    QComboBox* motor_ = nullptr;
    QComboBox* carpeta_ = nullptr;
    Interruptor* cliente_ = nullptr;
    FilaInterruptor* filaCliente_ = nullptr;
    QWidget* elegir_ = nullptr;
    QWidget* filaRuta_ = nullptr; // the folder's field and its help
};
