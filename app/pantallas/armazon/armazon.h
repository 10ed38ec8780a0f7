#pragma once
// The frame a signed-in person lives in: app bar (search, assistant, notices), the tabs of the
// person's role (a side rail from 840 logical pixels of width, a bottom bar below), the strip of the
// session's mode, the client's "Pedir" button, and the mandatory two-step gate over all of it.
// Registered as "Armazon"; the views inside switch its tab with `Navegador::irAPestana(this, "Contratar")`.

#include <QList>
#include <QPointer>
#include <QSet>
#include <functional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class Texto;

class Armazon : public Pagina {
    Q_OBJECT
public:
    static constexpr int kAnchoRail = 840;

    struct Pestana {
        QString etiqueta; // Spanish source text: key of `elegirPestana` and of the usage count
        QString icono;
        QString iconoElegido;
        std::function<QWidget*()> construir;
    };

    Armazon(Api* api, Json usuario, QWidget* padre = nullptr);
    ~Armazon() override;

    // Which strip shows under the app bar.
    enum class Franja { Ninguna, VerComo, Demo, Cola };
    static Franja franjaPara(bool verComo, bool demo, int porMandar);
    // Whether the what's-new dialog is due, from the stored version and the notifications question.
    static bool novedadesDebidas(const QString& versionUsada, bool avisosPreguntado);
    // The bell's badge: empty when nothing is unread.
    static QString insignia(int sinLeer);

    Api* api() const;
    QStringList etiquetas() const;
    int elegida() const { return elegida_; }
    bool mostrada(int indice) const { return mostradas_.contains(indice); }
    // The tab's page once built; null before it was first selected and while the gate is shown.
    QWidget* paginaDe(int indice) const;
    bool conRail() const;
    void elegir(int indice);

    void alVolver() override;
    // The tab with this label, if the person's role has it; true in any case: tabs end here.
    bool elegirPestana(const QString& etiqueta) override;
    // Whether a back request stays in the shell.
    bool interceptaAtras() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QList<Pestana> pestanasDe();
    QWidget* construirBarra();
    QWidget* construirNavegacion(bool rail);
    void pintar();
    void pintarCampana();
    void pintarFranja();
    void colocarPedir();
    void ponerCompuerta(bool puesta);
    void construirMostradas();
    bool esCliente() const;
    bool puede(const char* permiso) const;
    QCoro::Task<> campana();
    QCoro::Task<> novedades();
    QCoro::Task<> pedir();
    void abrir(const QString& nombre, Json args = Json::object());

    QPointer<Api> api_;
    Json usuario_;
    QList<Pestana> pestanas_;
    int elegida_ = 0;
    QSet<int> mostradas_{0};
    bool novedadesHechas_ = false;

    QStackedWidget* compuerta_ = nullptr; // the shell, or the two-step page over it
    QWidget* armazon_ = nullptr;
    QWidget* paginaCompuerta_ = nullptr;
    QWidget* rail_ = nullptr;
    QWidget* divisor_ = nullptr;
    QWidget* inferior_ = nullptr;
    QButtonGroup* grupoRail_ = nullptr;
    QButtonGroup* grupoInferior_ = nullptr;
    QStackedWidget* contenido_ = nullptr;
    QList<QPointer<QWidget>> paginas_;
    QLabel* logo_ = nullptr;
    Texto* tituloBarra_ = nullptr;
    QToolButton* campana_ = nullptr;
    QLabel* insignia_ = nullptr;
    QWidget* franja_ = nullptr;
    QPushButton* pedir_ = nullptr;
};
