#pragma once
// One running instance per user: the first start listens on a local socket named after the
// application id; a later start hands its arguments over to it and ends.

#include <QLocalServer>
#include <QObject>
#include <QStringList>

class InstanciaUnica : public QObject {
    Q_OBJECT
public:
    explicit InstanciaUnica(QString nombre, QObject* padre = nullptr);

    // The socket name of this user's instance of the application id.
    static QString nombrePara(const QString& idAplicacion);

    // True when this start is the first one (it listens from now on). When another instance
    // answers, the arguments go to it and this start should end. A socket that cannot be
    // opened lets the start go on without protection.
    bool reclamar(const QStringList& argumentos);

    bool escuchando() const { return servidor_.isListening(); }

    // The application code takes links and files from the arguments: this start's own at once, and
    // from now on those that later starts hand over.
    void pasarALaAplicacion(const QStringList& propios);

Q_SIGNALS:
    // Another start of the program handed over its arguments.
    void segundoArranque(const QStringList& argumentos);

private:
    void atender();
    bool entregar(const QStringList& argumentos);

    QString nombre_;
    QLocalServer servidor_;
};
