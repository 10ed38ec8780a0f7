#pragma once
// The review before saving: what an edit changes, line by line, with the GitHub message and the note
// for the client's history; or, without a go-ahead button, a plain comparison of two texts.
//
//   RevisionCambios r{.titulo = {"Cambios en {}", {nombre}}, .antes = cargado, .despues = editado,
//                     .boton = "Guardar", .explicacion = "...", .conNota = true, .notaInicial = ""};
//   Json hecho = co_await ir(this, new DiferenciasPagina(r));   // {mensaje, nota}, or null on back

#include <optional>

#include "idioma.h"
#include "widgets/pagina.h"

class QLineEdit;
class QPushButton;
class VistaDiferencias;

struct RevisionCambios {
    TextoConDatos titulo{};
    QString antes{};
    QString despues{};
    std::optional<QString> boton{};          // none: a comparison only, without bottom bar
    QString explicacion{};
    bool conNota = false;
    std::optional<QString> mensajeInicial{}; // none hides the GitHub message field
    std::optional<QString> notaInicial{};
};

class DiferenciasPagina : public Pagina {
    Q_OBJECT
public:
    static constexpr int kMaxMensaje = 300;
    static constexpr int kMaxNota = 290;

    explicit DiferenciasPagina(RevisionCambios revision, QWidget* padre = nullptr);

    VistaDiferencias* vista() const { return vista_; }

private:
    QWidget* construirBarra();
    void seguir();

    RevisionCambios revision_;
    VistaDiferencias* vista_ = nullptr;
    QLineEdit* mensaje_ = nullptr;
    QLineEdit* nota_ = nullptr;
};
