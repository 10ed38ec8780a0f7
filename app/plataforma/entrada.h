#pragma once
// Links and files that reach the program from outside. On Linux they come as the arguments of a
// start: the first start's, and those a later start hands over to the running program. The host
// passes both in here; the device services read them.

#include <QObject>
#include <QStringList>
#include <optional>

struct ArgumentosEntrada {
    QStringList enlaces;  // "korvela:" links and web links, as given
    QStringList archivos; // existing local files, absolute paths
};

// Switches ("-…") are the host's; anything that is neither a link nor an existing file is dropped.
ArgumentosEntrada leerArgumentos(const QStringList& argumentos);

class EntradaExterna : public QObject {
    Q_OBJECT
public:
    static EntradaExterna& instancia();

    // The arguments of the program's own start: kept for enlaceInicial() and archivosIniciales().
    void arranque(const QStringList& argumentos);
    // The arguments a later start handed over: delivered at once.
    void otroArranque(const QStringList& argumentos);

    // Each is given once, then forgotten.
    std::optional<QString> tomarEnlaceInicial();
    QStringList tomarArchivosIniciales();

Q_SIGNALS:
    void enlace(const QString& enlace);
    void archivos(const QStringList& rutas);

private:
    EntradaExterna() = default;
    std::optional<QString> enlaceInicial_;
    QStringList archivosIniciales_;
};
