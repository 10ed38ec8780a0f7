#include "tema.h"

#include "fuentes_puestas.h"
#include "iconos.h"
#include "tintes.h"
#include "widgets/controles_qt.h"
#include "widgets/estilo_codigo.h"
#include "widgets/motor_pintado.h"

#include <algorithm>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QImageReader>
#include <QIconEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QPointer>
#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>
#include <QWidget>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// On a widget whose icon size was set from a design size: that size, to set it again at a new text size.
constexpr const char* kIconoDiseno = "korvelaIconoDiseno";

// Fusion with two rules of ours: a dialog's buttons read the same on every system, the way out and then
// the action, on the right (Windows' own order puts the action first); and a drop-down opens its list
// under itself, as Windows does, up to its most visible entries (ten) before it scrolls. Fusion's own
// list, laid like a menu over the field, is sized from its rows before it shows, and a couple of
// pixels short (the first list a run opens comes out so) bring in its scroll arrows, which take the
// room of two more rows: lists of two showed one.
class EstiloKorvela : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint h, const QStyleOption* op, const QWidget* w, QStyleHintReturn* r) const override
    {
        if (h == SH_DialogButtonLayout)
            return QDialogButtonBox::GnomeLayout;
        if (h == SH_ComboBox_Popup)
            return 0;
        // A press on a slider's track puts the handle under the pointer and drags it from there, as
        // Windows 11's own sliders do: a person aims at the stop they want among the few marked ones,
        // and one step per click would take up to a dozen clicks to get there.
        if (h == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton | Qt::MiddleButton;
        if (h == SH_Slider_PageSetButtons)
            return Qt::NoButton;
        return QProxyStyle::styleHint(h, op, w, r);
    }
    // Our horizontal slider: a round handle as big as a line of text, room above it for the focus ring
    // and ticks under it, all inside the widget; Fusion's own puts a 7 px track at the top, so only a
    // press in that strip moved the handle, and the handle and its ring stuck out over the top edge.
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* op, SubControl sc, const QWidget* w) const override
    {
        if (const auto* s = deslizadorHorizontal(cc, op)) {
            const int lado = ladoAsa(*s);
            const int largo = s->rect.width() - lado;
            switch (sc) {
            case SC_SliderHandle: {
                const int x = sliderPositionFromValue(s->minimum, s->maximum, s->sliderPosition, qMax(0, largo), s->upsideDown);
                return QRect(s->rect.x() + x, s->rect.y() + kAnillo, lado, lado);
            }
            case SC_SliderGroove:
                return s->rect;
            case SC_SliderTickmarks:
                return QRect(s->rect.x(), s->rect.y() + kAnillo + lado, s->rect.width(), s->rect.height() - kAnillo - lado);
            default:
                break;
            }
        }
        return QProxyStyle::subControlRect(cc, op, sc, w);
    }
    // The whole slider takes a press: on the handle it drags it, anywhere else it moves it there.
    SubControl hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* op, const QPoint& p, const QWidget* w) const override
    {
        if (const auto* s = deslizadorHorizontal(cc, op)) {
            if (subControlRect(cc, op, SC_SliderHandle, w).contains(p))
                return SC_SliderHandle;
            return s->rect.contains(p) ? SC_SliderGroove : SC_None;
        }
        return QProxyStyle::hitTestComplexControl(cc, op, p, w);
    }
    QSize sizeFromContents(ContentsType ct, const QStyleOption* op, const QSize& tam, const QWidget* w) const override
    {
        QSize r = QProxyStyle::sizeFromContents(ct, op, tam, w);
        if (const auto* s = ct == CT_Slider ? deslizadorHorizontal(CC_Slider, qstyleoption_cast<const QStyleOptionComplex*>(op)) : nullptr)
            r.setHeight(qMax(r.height(), kAnillo + ladoAsa(*s) + kMarcas));
        return r;
    }
    // The kit's icons follow the text size, as the words beside them do.
    int pixelMetric(PixelMetric m, const QStyleOption* op, const QWidget* w) const override
    {
        const int r = QProxyStyle::pixelMetric(m, op, w);
        switch (m) {
        case PM_ButtonIconSize:
        case PM_SmallIconSize:
        case PM_ToolBarIconSize:
        case PM_TabBarIconSize:
        case PM_ListViewIconSize:
            return qMax(1, qRound(r * escalaTexto()));
        default:
            return r;
        }
    }
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* op, QPainter* p, const QWidget* w) const override
    {
        if (cc == CC_Slider)
            if (const auto* s = qstyleoption_cast<const QStyleOptionSlider*>(op); s && s->orientation == Qt::Horizontal) {
                dibujarDeslizador(*s, p, w);
                return;
            }
        QProxyStyle::drawComplexControl(cc, op, p, w);
    }

private:
    static constexpr int kAnillo = 4; // the focus ring's room around the handle
    static constexpr int kMarcas = 9; // under the handle: the gap and the ticks

    static const QStyleOptionSlider* deslizadorHorizontal(ComplexControl cc, const QStyleOptionComplex* op)
    {
        const auto* s = cc == CC_Slider ? qstyleoption_cast<const QStyleOptionSlider*>(op) : nullptr;
        return s && s->orientation == Qt::Horizontal ? s : nullptr;
    }
    // The handle grows with the text size, as a line of text does.
    static int ladoAsa(const QStyleOptionSlider& s) { return qBound(16, s.fontMetrics.height(), 26); }

    // Fusion draws a slider's track and ticks in shades of the window colour, which vanish on a dark
    // page: ours are in the primary colour up to the handle and the outline colour after it, ticks
    // included, so both stand out from the page in either theme.
    void dibujarDeslizador(const QStyleOptionSlider& s, QPainter* p, const QWidget* w) const
    {
        const QRect asa = subControlRect(CC_Slider, &s, SC_SliderHandle, w);
        const QPalette& pal = s.palette;
        const bool activo = s.state & State_Enabled;
        const QColor lleno = activo ? pal.color(QPalette::Highlight) : pal.color(QPalette::Disabled, QPalette::WindowText);
        const QColor vacio = activo ? pal.color(QPalette::Dark) : pal.color(QPalette::Disabled, QPalette::WindowText);
        const int largo = asa.width();
        const int x0 = s.rect.x() + largo / 2;
        const int x1 = s.rect.x() + s.rect.width() - largo / 2;
        const int cx = asa.center().x();
        const int cy = asa.center().y();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        const int grueso = 4;
        const int lado = asa.width();
        if ((s.subControls & SC_SliderTickmarks) && (s.tickPosition & QSlider::TicksBelow)) {
            int paso = s.tickInterval > 0 ? s.tickInterval : qMax(1, s.singleStep);
            const int disponible = s.rect.width() - largo;
            if (disponible > 0 && sliderPositionFromValue(s.minimum, s.maximum, s.minimum + paso, disponible) < 3)
                paso = qMax(1, s.pageStep);
            for (qint64 v = s.minimum; v <= s.maximum; v += paso) {
                const int x = s.rect.x() + largo / 2
                              + sliderPositionFromValue(s.minimum, s.maximum, int(v), disponible, s.upsideDown);
                p->setBrush(x <= cx ? lleno : vacio);
                p->drawRoundedRect(QRectF(x - 1, cy + lado / 2 + 2, 2, 5), 1, 1);
            }
        }
        p->setBrush(vacio);
        p->drawRoundedRect(QRectF(cx, cy - grueso / 2.0, x1 - cx, grueso), 2, 2);
        p->setBrush(lleno);
        p->drawRoundedRect(QRectF(x0, cy - grueso / 2.0, cx - x0, grueso), 2, 2);
        const QRectF circulo(cx - lado / 2.0, cy - lado / 2.0, lado, lado);
        p->drawEllipse(circulo);
        if (s.state & State_HasFocus) {
            p->setBrush(Qt::NoBrush);
            p->setPen(QPen(pal.color(QPalette::WindowText), 2));
            p->drawEllipse(circulo.adjusted(-3, -3, 3, 3));
        }
        p->restore();
    }
};

QColor conAlfa(QColor c, double alfa)
{
    c.setAlphaF(static_cast<float>(alfa));
    return c;
}

Tema& temaGuardado()
{
    static Tema t = temaKorvela(false);
    return t;
}

double& escalaGuardada()
{
    static double e = 1.0;
    return e;
}

// A rule for every selector of a list with the same pseudo-state: "A, B" with ":focus" is
// "A:focus, B:focus" (appended to the list it would bind to the last selector only).
QString conEstado(const QStringList& selectores, const QString& estado)
{
    QStringList l;
    l.reserve(selectores.size());
    for (const QString& s : selectores)
        l << s + estado;
    return l.join(QStringLiteral(", "));
}

// The widgets styled as text fields.
QStringList selectoresCampos()
{
    return {QStringLiteral("QLineEdit"), QStringLiteral("QTextEdit"),      QStringLiteral("QPlainTextEdit"),
            QStringLiteral("QSpinBox"),  QStringLiteral("QDoubleSpinBox"), QStringLiteral("QDateEdit"),
            QStringLiteral("QTimeEdit"), QStringLiteral("QDateTimeEdit"),  QStringLiteral("QComboBox")};
}

QString css(const QColor& c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QPalette paletaDe(const Tema& t)
{
    QPalette p;
    p.setColor(QPalette::Window, t.fondo);
    p.setColor(QPalette::WindowText, t.sobreSuperficie);
    p.setColor(QPalette::Base, t.tarjeta);
    p.setColor(QPalette::AlternateBase, t.fondo);
    p.setColor(QPalette::Text, t.sobreSuperficie);
    p.setColor(QPalette::Button, t.tarjeta);
    p.setColor(QPalette::ButtonText, t.sobreSuperficie);
    p.setColor(QPalette::Highlight, t.primario);
    p.setColor(QPalette::HighlightedText, t.sobrePrimario);
    p.setColor(QPalette::ToolTipBase, t.superficieInversa);
    p.setColor(QPalette::ToolTipText, t.sobreSuperficieInversa);
    p.setColor(QPalette::PlaceholderText, t.textoSecundario);
    p.setColor(QPalette::Link, t.primario);
    p.setColor(QPalette::LinkVisited, t.primario);
    p.setColor(QPalette::BrightText, t.error);
    p.setColor(QPalette::Light, t.tarjeta);
    p.setColor(QPalette::Midlight, t.borde);
    p.setColor(QPalette::Mid, t.bordeCampo);
    p.setColor(QPalette::Dark, t.contorno);
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, t.oscuro ? 160 : 60));
    const QColor apagado = conAlfa(t.sobreSuperficie, 0.38);
    for (auto rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, rol, apagado);
    p.setColor(QPalette::Disabled, QPalette::Button, conAlfa(t.sobreSuperficie, 0.12));
    p.setColor(QPalette::Disabled, QPalette::Highlight, conAlfa(t.sobreSuperficie, 0.12));
    return p;
}

// Draws a Material icon ligature at whatever size and pixel ratio it is asked for.
class MotorIcono final : public MotorPintado {
public:
    MotorIcono(QString nombre, QColor color) : nombre_(std::move(nombre)), color_(std::move(color)) {}
    MotorIcono(QString nombre, QPalette::ColorRole rol) : nombre_(std::move(nombre)), rol_(rol) {}
    // In a colour of the theme applied when drawn (one no palette role holds).
    MotorIcono(QString nombre, std::function<QColor()> deTema) : nombre_(std::move(nombre)), deTema_(std::move(deTema)) {}
    // Drawn in `rolElegido` on a chosen (checked) button; `soloElegido`: not at all on an unchosen one.
    MotorIcono(QString nombre, QColor color, QPalette::ColorRole rol, QPalette::ColorRole rolElegido, bool soloElegido)
        : nombre_(std::move(nombre)), color_(std::move(color)), soloElegido_(soloElegido)
    {
        if (!color_.isValid())
            rol_ = rol;
        if (rolElegido != QPalette::NoRole)
            rolElegido_ = rolElegido;
    }

    void paint(QPainter* pintor, const QRect& rect, QIcon::Mode modo, QIcon::State estado) override
    {
        const QString familia = familiaIconos();
        if (familia.isEmpty() || (soloElegido_ && estado != QIcon::On))
            return;
        QFont fuente(familia);
        fuente.setPixelSize(qMax(1, qMin(rect.width(), rect.height())));
        fuente.setStyleStrategy(QFont::PreferAntialias);
        pintor->save();
        pintor->setRenderHint(QPainter::TextAntialiasing);
        pintor->setFont(fuente);
        const QColor color = estado == QIcon::On && rolElegido_ ? QGuiApplication::palette().color(*rolElegido_)
                             : rol_                              ? QGuiApplication::palette().color(*rol_)
                             : deTema_                           ? deTema_()
                                                                 : color_;
        // Disabled, any icon takes the colour of disabled text: faded in its own colour, an icon
        // meant for a fill would vanish on the grey of a disabled button.
        pintor->setPen(modo == QIcon::Disabled ? QGuiApplication::palette().color(QPalette::Disabled, QPalette::ButtonText) : color);
        pintor->drawText(rect, Qt::AlignCenter, nombre_);
        pintor->restore();
    }


    QIconEngine* clone() const override { return new MotorIcono(*this); }
    QString key() const override { return QStringLiteral("korvela-material"); }
    // The Material name, as QIcon::name() tells it: what the icon shows, whatever its colour.
    QString iconName() override { return nombre_; }

private:
    QString nombre_;
    QColor color_;
    std::optional<QPalette::ColorRole> rol_;
    std::optional<QPalette::ColorRole> rolElegido_;
    std::function<QColor()> deTema_;
    bool soloElegido_ = false;
};

// What follows the theme (alAplicarTema), in the order it was set.
struct SeguidorTema {
    QPointer<QObject> dueno;
    std::function<void()> hacer;
};

std::vector<SeguidorTema>& seguidoresTema()
{
    static std::vector<SeguidorTema> v;
    return v;
}

void avisarTemaAplicado()
{
    std::vector<SeguidorTema>& v = seguidoresTema();
    std::erase_if(v, [](const SeguidorTema& s) { return !s.dueno; });
    // One that builds others (a strip made again) adds them for the next change, not this one.
    const std::vector<SeguidorTema> ahora = v;
    for (const SeguidorTema& s : ahora)
        if (s.dueno)
            s.hacer();
}

} // namespace

Tema temaKorvela(bool oscuro)
{
    Tema t;
    t.oscuro = oscuro;
    const QColor azul(Colores::azul);
    if (!oscuro) {
        // Deep enough that text in it reads at 4.5:1 on the lightly tinted cards, not only on white.
        t.primario = QColor(0xFF1654EE);
        t.sobrePrimario = Qt::white;
        t.superficie = Qt::white;
        t.sobreSuperficie = QColor(0xFF181C25);
        t.textoSecundario = QColor(0xFF4F586B);
        t.contorno = QColor(0xFF757D90);
        t.contenedorSecundario = QColor(0xFFDFE8FF);
        t.sobreContenedorSecundario = QColor(0xFF123377);
        t.contenedorTerciario = QColor(0xFFF9D8FD);
        t.sobreContenedorTerciario = QColor(0xFF2E1136);
        t.sombreado = QColor(0xFFECEFF6);
        t.fondo = QColor(0xFFF4F6FB);
        t.tarjeta = Qt::white;
        t.borde = QColor(0xFFDDE4F0);
        t.bordeCampo = QColor(0xFFC3CDDF);
        t.bordeBoton = QColor(0xFFB9C6DE);
        t.barraInferior = Qt::white;
        t.indicador = conAlfa(azul, 0.16);
        t.superficieInversa = QColor(0xFF1E2636);
        t.sobreSuperficieInversa = QColor(0xFFEFF2FA);
    } else {
        t.primario = QColor(0xFF8CB0FF);
        t.sobrePrimario = QColor(0xFF06122E);
        t.superficie = QColor(0xFF0B1630);
        t.sobreSuperficie = QColor(0xFFE2E7F5);
        t.textoSecundario = QColor(0xFFAEB8CE);
        t.contorno = QColor(0xFF8690A8);
        t.contenedorSecundario = QColor(0xFF1E3064);
        t.sobreContenedorSecundario = QColor(0xFFD9E4FF);
        t.contenedorTerciario = QColor(0xFF573D60);
        t.sobreContenedorTerciario = QColor(0xFFFBD7FF);
        t.sombreado = QColor(0xFF1A2747);
        t.fondo = QColor(0xFF050D1E);
        t.tarjeta = QColor(0xFF101C38);
        t.borde = QColor(0xFF26355A);
        t.bordeCampo = QColor(0xFF3A4B75);
        t.bordeBoton = QColor(0xFF3A4B75);
        t.barraInferior = QColor(0xFF0B1630);
        t.indicador = conAlfa(azul, 0.34);
        t.superficieInversa = QColor(0xFFE2E7F5);
        t.sobreSuperficieInversa = QColor(0xFF1A2233);
    }
    // The one danger red of text and icons (destructive actions, warnings), legible in the mode.
    t.error = tinta(oscuro, QColor(Colores::rojo));
    t.paleta = paletaDe(t);
    return t;
}

QString Tema::hojaEstilo(double escala) const
{
    const auto px = [escala](double n) { return QString::number(qMax(1, qRound(n * escala))) + QStringLiteral("px"); };
    const QString prim = css(primario);
    const QString sobrePrim = css(sobrePrimario);
    const QString texto = css(sobreSuperficie);
    const QString sec = css(textoSecundario);
    const QString apagadoFondo = css(conAlfa(sobreSuperficie, 0.12));
    const QString apagadoTexto = css(conAlfa(sobreSuperficie, 0.38));
    const QString velo = css(conAlfa(primario, 0.08));
    const QString veloFuerte = css(conAlfa(primario, 0.14));
    const QString primHover = css(oscuro ? primario.lighter(110) : primario.darker(110));
    const QString rojoFondo(css(QColor(Colores::rojo)));
    QString h;
    h += QStringLiteral("QToolTip { color: %1; background: %2; border: none; padding: 6px 8px; font-size: %3; }\n")
             .arg(css(sobreSuperficieInversa), css(superficieInversa), px(12));
    // A count on an icon (the bell's unread notices): white on red, in the smallest text style, so it
    // grows with the text size as every other text does.
    h += QStringLiteral("QLabel[clase=\"insignia\"] { background: %1; color: white; border-radius: %2; font-size: %3;"
                        " font-weight: 700; padding: 0 %4; }\n")
             .arg(rojoFondo, px(8), px(kLetraMinima), px(4));
    // Cards: flat, radius 16, 1 px border.
    h += QStringLiteral("QFrame[clase=\"tarjeta\"] { background: %1; border: 1px solid %2; border-radius: 16px; }\n")
             .arg(css(tarjeta), css(borde));
    h += QStringLiteral("QFrame[clase=\"tarjeta\"] QLabel { background: transparent; border: none; }\n");
    // A divider (a line frame) is one hairline in the cards' border colour, as quiet in dark
    // as in light, not the style's two-tone groove in the text colour.
    h += QStringLiteral("QFrame[frameShape=\"4\"], QFrame[frameShape=\"HLine\"] { border: none; background: %1; min-height: 1px; max-height: 1px; }\n")
             .arg(css(borde));
    // A vertical one (the side rail's edge) the same.
    h += QStringLiteral("QFrame[frameShape=\"5\"], QFrame[frameShape=\"VLine\"] { border: none; background: %1; min-width: 1px; max-width: 1px; }\n")
             .arg(css(borde));
    h += QStringLiteral("QFrame[clase=\"tarjeta\"][tocable=\"true\"]:hover { background: %1; }\n").arg(css(tintada(oscuro, primario, 0.05)));
    h += QStringLiteral("QFrame[clase=\"tarjeta\"][tocable=\"true\"]:focus { border-color: %1; }\n").arg(prim);
    // Text fields: filled, radius 12, 2 px in the primary colour when focused.
    const QStringList campos = selectoresCampos();
    h += conEstado(campos, {}) + QStringLiteral(" { background: %1; color: %2; border: 1px solid %3; border-radius: 12px; padding: 9px 12px;"
                                                " selection-background-color: %4; selection-color: %5; font-size: %6; }\n")
                                     .arg(css(tarjeta), texto, css(bordeCampo), prim, sobrePrim, px(14));
    h += QStringLiteral("QTextEdit, QPlainTextEdit { padding: 6px 8px; }\n");
    // An amount typed in large bold digits.
    h += QStringLiteral("QLineEdit[clase=\"campoCifra\"] { font-size: %1; font-weight: 700; }\n").arg(px(22));
    h += conEstado(campos, QStringLiteral(":focus")) + QStringLiteral(" { border: 2px solid %1; padding: 8px 11px; }\n").arg(prim);
    h += QStringLiteral("QTextEdit:focus, QPlainTextEdit:focus { padding: 5px 7px; }\n");
    h += conEstado(campos, QStringLiteral(":disabled")) + QStringLiteral(" { border-color: %1; color: %2; }\n").arg(css(borde), apagadoTexto);
    // A field with a button inside (campoConBoton): the frame draws the field's border and focus ring.
    h += QStringLiteral("QFrame[clase=\"campo\"] { background: %1; border: 1px solid %2; border-radius: 12px; padding: 1px; }\n")
             .arg(css(tarjeta), css(bordeCampo));
    h += QStringLiteral("QFrame[clase=\"campo\"][foco=\"true\"] { border: 2px solid %1; padding: 0px; }\n").arg(prim);
    h += QStringLiteral("QFrame[clase=\"campo\"] QPlainTextEdit, QFrame[clase=\"campo\"] QPlainTextEdit:focus"
                        " { border: none; background: transparent; padding: 6px 8px; }\n");
    h += QStringLiteral("QFrame[clase=\"campo\"] QLineEdit, QFrame[clase=\"campo\"] QLineEdit:focus"
                        " { border: none; background: transparent; padding: 8px 11px; }\n");
    const QString sufijo = oscuro ? QStringLiteral("oscuro") : QStringLiteral("claro");
    // Number, date and time fields: the step buttons inside the right padding, drawn whole in both
    // themes (left to Fusion under the field's rounded border, they came out clipped or not at all).
    h += QStringLiteral("QAbstractSpinBox { padding-right: 30px; }\n");
    h += QStringLiteral("QAbstractSpinBox:focus { padding-right: 29px; }\n");
    h += QStringLiteral("QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { subcontrol-origin: border; width: 24px;"
                        " border: none; border-radius: 6px; background: transparent; margin-right: 4px; }\n");
    h += QStringLiteral("QAbstractSpinBox::up-button { subcontrol-position: top right; margin-top: 4px; }\n");
    h += QStringLiteral("QAbstractSpinBox::down-button { subcontrol-position: bottom right; margin-bottom: 4px; }\n");
    h += QStringLiteral("QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover { background: %1; }\n").arg(velo);
    h += QStringLiteral("QAbstractSpinBox::up-arrow { image: url(:/assets/tema/flecha-arriba-%1.svg); width: 12px; height: 12px; }\n")
             .arg(sufijo);
    h += QStringLiteral("QAbstractSpinBox::down-arrow { image: url(:/assets/tema/flecha-%1.svg); width: 12px; height: 12px; }\n")
             .arg(sufijo);
    h += QStringLiteral("QComboBox { padding-right: 32px; }\n");
    h += QStringLiteral("QComboBox::drop-down { border: none; width: 28px; subcontrol-origin: padding; subcontrol-position: center right; }\n");
    h += QStringLiteral("QComboBox::down-arrow { image: url(:/assets/tema/flecha-%1.svg); width: 12px; height: 12px; }\n").arg(sufijo);
    // Check boxes and radio buttons in the primary colour.
    h += QStringLiteral("QCheckBox, QRadioButton { spacing: 8px; }\n");
    h += QStringLiteral("QCheckBox::indicator, QRadioButton::indicator { width: 18px; height: 18px; }\n");
    h += QStringLiteral("QCheckBox::indicator { border: 2px solid %1; border-radius: 4px; background: transparent; width: 14px; height: 14px; }\n")
             .arg(sec);
    h += QStringLiteral("QCheckBox::indicator:checked { border-color: %1; background: %1; image: url(:/assets/tema/marca-%2.svg); }\n")
             .arg(prim, sufijo);
    h += QStringLiteral("QCheckBox::indicator:disabled { border-color: %1; }\n").arg(apagadoTexto);
    h += QStringLiteral("QCheckBox::indicator:checked:disabled { background: %1; }\n").arg(apagadoTexto);
    // The same box in a list's rows, which Fusion draws in a border too faint on a dark row.
    h += QStringLiteral("QAbstractItemView::indicator { border: 2px solid %1; border-radius: 4px; background: transparent; width: 14px; height: 14px; }\n")
             .arg(sec);
    h += QStringLiteral("QAbstractItemView::indicator:checked { border-color: %1; background: %1; image: url(:/assets/tema/marca-%2.svg); }\n")
             .arg(prim, sufijo);
    h += QStringLiteral("QAbstractItemView::indicator:disabled { border-color: %1; }\n").arg(apagadoTexto);
    h += QStringLiteral("QAbstractItemView::indicator:checked:disabled { background: %1; }\n").arg(apagadoTexto);
    h += QStringLiteral("QRadioButton::indicator { border: 2px solid %1; border-radius: 9px; background: transparent; width: 14px; height: 14px; }\n")
             .arg(sec);
    h += QStringLiteral("QRadioButton::indicator:checked { border: 5px solid %1; border-radius: 9px; width: 8px; height: 8px; background: %2; }\n")
             .arg(prim, css(tarjeta));
    h += QStringLiteral("QComboBox QAbstractItemView { background: %1; border: 1px solid %2; selection-background-color: %3;"
                        " selection-color: %4; outline: 0; padding: 4px; }\n")
             .arg(css(tarjeta), css(borde), css(contenedorSecundario), css(sobreContenedorSecundario));
    // A drop-down's entries as roomy as a menu's (see the delegate in controles_qt.cpp).
    h += QStringLiteral("QComboBox QAbstractItemView::item { padding: 6px 8px; }\n");
    // A calendar's month and year ride on Qt's band of the primary colour: they take the on-primary
    // colour there, not the theme's text colour of every tool button (pale on pale blue in the dark).
    h += QStringLiteral("QCalendarWidget QToolButton { color: %1; background: transparent; }\n").arg(sobrePrim);
    h += QStringLiteral("QCalendarWidget QToolButton:hover, QCalendarWidget QToolButton:pressed { background: %1; }\n")
             .arg(css(conAlfa(sobrePrimario, 0.16)));
    h += QStringLiteral("QCalendarWidget QToolButton::menu-indicator { image: none; width: 0px; }\n");
    // Buttons: filled by default, radius 12, padding 18 across and 14 down.
    h += QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px; padding: 14px 18px;"
                        " font-size: %3; font-weight: 600; }\n")
             .arg(prim, sobrePrim, px(14));
    h += QStringLiteral("QPushButton:hover { background: %1; }\n").arg(primHover);
    h += QStringLiteral("QPushButton:disabled { background: %1; color: %2; }\n").arg(apagadoFondo, apagadoTexto);
    h += QStringLiteral("QPushButton:focus { outline: none; }\n");
    h += QStringLiteral("QPushButton[clase=\"contorno\"] { background: transparent; color: %1; border: 1px solid %2; padding: 13px 17px; }\n")
             .arg(prim, css(bordeBoton));
    h += QStringLiteral("QPushButton[clase=\"contorno\"]:hover { background: %1; }\n").arg(velo);
    h += QStringLiteral("QPushButton[clase=\"contorno\"]:disabled { background: transparent; color: %1; border-color: %2; }\n")
             .arg(apagadoTexto, apagadoFondo);
    // A chosen outlined option fills in the primary colour, as a chosen chip does; dimmed, it stays filled.
    h += QStringLiteral("QPushButton[clase=\"contorno\"]:checked { background: %1; color: %2; border-color: %1; }\n")
             .arg(prim, sobrePrim);
    h += QStringLiteral("QPushButton[clase=\"contorno\"]:checked:hover { background: %1; border-color: %1; }\n").arg(primHover);
    h += QStringLiteral("QPushButton[clase=\"contorno\"]:checked:disabled { background: %1; color: %2; border-color: %1; }\n")
             .arg(apagadoFondo, apagadoTexto);
    h += QStringLiteral("QPushButton[clase=\"texto\"] { background: transparent; color: %1; padding: 8px 12px; }\n").arg(prim);
    h += QStringLiteral("QPushButton[clase=\"texto\"]:hover { background: %1; }\n").arg(velo);
    h += QStringLiteral("QPushButton[clase=\"texto\"]:disabled { background: transparent; color: %1; }\n").arg(apagadoTexto);
    // A chosen text row turns tonal.
    h += QStringLiteral("QPushButton[clase=\"texto\"]:checked { background: %1; color: %2; }\n")
             .arg(css(contenedorSecundario), css(sobreContenedorSecundario));
    h += QStringLiteral("QPushButton[clase=\"texto\"]:checked:disabled { background: %1; color: %2; }\n").arg(apagadoFondo, apagadoTexto);
    // A collapsible section's header is checked while open, for screen readers; its arrow shows it.
    h += QStringLiteral("QPushButton[clase=\"texto\"][plegable=\"true\"]:checked { background: transparent; color: %1; }\n").arg(prim);
    h += QStringLiteral("QPushButton[clase=\"texto\"][plegable=\"true\"]:checked:hover { background: %1; }\n").arg(velo);
    h += QStringLiteral("QPushButton[clase=\"enlace\"] { background: transparent; color: %1; padding: 4px 8px; border-radius: 8px;"
                        " font-size: %2; font-weight: 500; }\n").arg(prim, px(12));
    h += QStringLiteral("QPushButton[clase=\"enlace\"]:hover { background: %1; }\n").arg(velo);
    h += QStringLiteral("QPushButton[clase=\"peligro\"] { background: %1; color: white; }\n").arg(rojoFondo);
    h += QStringLiteral("QPushButton[clase=\"peligro\"]:hover { background: %1; }\n").arg(css(QColor(Colores::rojo).darker(112)));
    // Dimmed like any filled button while it cannot be pressed: a red one would read as pressable.
    h += QStringLiteral("QPushButton[clase=\"peligro\"]:disabled { background: %1; color: %2; }\n").arg(apagadoFondo, apagadoTexto);
    h += QStringLiteral("QPushButton[clase=\"textoPeligro\"] { background: transparent; color: %1; padding: 8px 12px; }\n")
             .arg(css(error));
    h += QStringLiteral("QPushButton[clase=\"textoPeligro\"]:hover { background: %1; }\n").arg(velo);
    h += QStringLiteral("QPushButton[clase=\"textoPeligro\"]:disabled { background: transparent; color: %1; }\n").arg(apagadoTexto);
    // Tonal buttons: the soft secondary container, for actions beside a filled one.
    h += QStringLiteral("QPushButton[clase=\"tonal\"] { background: %1; color: %2; }\n")
             .arg(css(contenedorSecundario), css(sobreContenedorSecundario));
    h += QStringLiteral("QPushButton[clase=\"tonal\"]:hover { background: %1; }\n")
             .arg(css(oscuro ? contenedorSecundario.lighter(125) : contenedorSecundario.darker(106)));
    h += QStringLiteral("QPushButton[clase=\"tonal\"]:disabled { background: %1; color: %2; }\n").arg(apagadoFondo, apagadoTexto);
    // Chips: outlined; the chosen one filled in the primary colour, so it stands out among the rest.
    // Every state keeps one font: a chip is measured in the font of its resting state, so a bolder
    // chosen one would cut its own text.
    h += QStringLiteral("QPushButton[clase=\"chip\"] { background: transparent; color: %1; border: 1px solid %2; border-radius: 8px;"
                        " padding: 6px 12px; font-size: %3; font-weight: 600; }\n")
             .arg(texto, css(bordeBoton), px(13));
    h += QStringLiteral("QPushButton[clase=\"chip\"]:hover { background: %1; }\n").arg(velo);
    h += QStringLiteral("QPushButton[clase=\"chip\"]:checked { background: %1; color: %2; border-color: %1; }\n")
             .arg(prim, sobrePrim);
    h += QStringLiteral("QPushButton[clase=\"chip\"]:disabled { background: transparent; color: %1; border-color: %2; }\n")
             .arg(apagadoTexto, apagadoFondo);
    h += QStringLiteral("QPushButton[clase=\"chip\"]:checked:disabled { background: %1; color: %2; border-color: %1; }\n")
             .arg(apagadoFondo, apagadoTexto);
    h += QStringLiteral("QPushButton[clase=\"fab\"] { background: %1; color: %2; border-radius: 16px; padding: 16px; }\n").arg(prim, sobrePrim);
    h += QStringLiteral("QToolButton { background: transparent; color: %1; border: none; border-radius: 12px; padding: 6px; }\n").arg(texto);
    h += QStringLiteral("QToolButton:hover { background: %1; }\n").arg(velo);
    h += QStringLiteral("QToolButton:pressed, QToolButton:checked { background: %1; }\n").arg(veloFuerte);
    // A floating (send) tool button is filled as a floating push button is, so its on-primary icon shows.
    h += QStringLiteral("QToolButton[clase=\"fab\"] { background: %1; color: %2; border-radius: 16px; }\n").arg(prim, sobrePrim);
    h += QStringLiteral("QToolButton[clase=\"fab\"]:hover, QToolButton[clase=\"fab\"]:pressed { background: %1; }\n").arg(primHover);
    h += QStringLiteral("QToolButton[clase=\"fab\"]:disabled { background: %1; color: %2; }\n").arg(apagadoFondo, apagadoTexto);
    // Icon-only buttons, tool or push, look alike: round, with no fill of their own, so their icon
    // shows on whatever lies under them (a filled push button would take the icon's own colour).
    h += QStringLiteral("QToolButton[clase=\"icono\"], QPushButton[clase=\"icono\"] { border-radius: 20px; padding: 8px; }\n");
    h += QStringLiteral("QPushButton[clase=\"icono\"] { background: transparent; color: %1; border: none; }\n").arg(texto);
    h += QStringLiteral("QPushButton[clase=\"icono\"]:hover { background: %1; }\n").arg(velo);
    h += QStringLiteral("QPushButton[clase=\"icono\"]:pressed, QPushButton[clase=\"icono\"]:checked { background: %1; }\n").arg(veloFuerte);
    h += QStringLiteral("QPushButton[clase=\"icono\"]:disabled { background: transparent; color: %1; }\n").arg(apagadoTexto);
    // A button whose own icon says that it opens a menu (see ponerMenuEnIcono) draws no arrow beside it.
    h += QStringLiteral("QToolButton[menuEnIcono=\"true\"]::menu-indicator, QPushButton[menuEnIcono=\"true\"]::menu-indicator"
                        " { image: none; width: 0px; }\n");
    // App bar: page colour, title 20 / 700 in the on-surface colour.
    h += QStringLiteral("QWidget[clase=\"barraApp\"] { background: %1; }\n").arg(css(fondo));
    h += QStringLiteral("QWidget[clase=\"barraApp\"][elevada=\"true\"] { background: %1; border-bottom: 1px solid %2; }\n")
             .arg(css(superficie), css(borde));
    h += QStringLiteral("QLabel[clase=\"tituloBarra\"] { color: %1; font-size: %2; font-weight: 700; }\n").arg(texto, px(20));
    // Every dialog's title reads as a page's title does.
    h += QStringLiteral("QLabel[clase=\"tituloDialogo\"] { color: %1; font-size: %2; font-weight: 700; }\n").arg(texto, px(20));
    // Bottom navigation bar: labels 12 / 600. Its height (altoBarraInferior) is the bar's own to ask: a
    // min-height here would be a fixed minimum that overrides its tabs' height, and a column short of
    // room would squeeze a label put on two lines back to one.
    h += QStringLiteral("QWidget[clase=\"barraInferior\"] { background: %1; border-top: 1px solid %2; }\n")
             .arg(css(barraInferior), css(borde));
    h += QStringLiteral("QWidget[clase=\"rail\"] { background: %1; }\n").arg(css(fondo));
    // A page's own actions at its foot: the bottom bar's look, as tall as its buttons' lines need.
    h += QStringLiteral("QWidget[clase=\"barraAcciones\"] { background: %1; border-top: 1px solid %2; }\n")
             .arg(css(barraInferior), css(borde));
    h += QStringLiteral("QToolButton[clase=\"pestana\"] { color: %1; font-size: %2; font-weight: 600; border-radius: 16px; padding: 4px 10px; }\n")
             .arg(sec, px(12));
    h += QStringLiteral("QToolButton[clase=\"pestana\"]:checked { color: %1; background: %2; }\n").arg(texto, css(indicador));
    // In the bottom bar the tabs share a narrow window's width: their labels get what padding would take.
    h += QStringLiteral("QWidget[clase=\"barraInferior\"] QToolButton[clase=\"pestana\"] { padding: 4px 2px; }\n");
    // Snack bar, bottom sheet and its handle.
    h += QStringLiteral("QFrame[clase=\"snack\"] { background: %1; border-radius: 12px; }\n").arg(css(superficieInversa));
    h += QStringLiteral("QFrame[clase=\"snack\"] QLabel { color: %1; background: transparent; }\n").arg(css(sobreSuperficieInversa));
    h += QStringLiteral("QFrame[clase=\"snack\"] QPushButton { background: transparent; color: %1; padding: 8px 12px; }\n")
             .arg(css(oscuro ? QColor(0xFF1654EE) : QColor(0xFF8CB0FF)));
    // The sheet is a window of its own: it names its colour rather than take the palette's page colour.
    h += QStringLiteral("QDialog[clase=\"hoja\"] { background: %1; border-top-left-radius: 28px; border-top-right-radius: 28px; }\n")
             .arg(css(superficie));
    h += QStringLiteral("QFrame[clase=\"asa\"] { background: %1; border-radius: 2px; min-width: 32px; max-width: 32px;"
                        " min-height: 4px; max-height: 4px; }\n")
             .arg(css(conAlfa(textoSecundario, 0.4)));
    // Text styles.
    h += QStringLiteral("QLabel[clase=\"tituloGrande\"] { font-size: %1; font-weight: 800; }\n").arg(px(22));
    h += QStringLiteral("QLabel[clase=\"tituloMedio\"] { font-size: %1; font-weight: 700; }\n").arg(px(16));
    h += QStringLiteral("QLabel[clase=\"etiquetaMedia\"] { font-size: %1; font-weight: 500; }\n").arg(px(12));
    h += QStringLiteral("QLabel[clase=\"secundario\"] { color: %1; }\n").arg(sec);
    h += QStringLiteral("QLabel[clase=\"pequeno\"] { color: %1; font-size: %2; }\n").arg(sec, px(12));
    h += QStringLiteral("QLabel[clase=\"subtituloQr\"] { color: %1; font-size: %2; }\n").arg(sec, px(13));
    h += QStringLiteral("QLabel[clase=\"nota\"] { color: %1; font-size: %2; }\n").arg(sec, px(kLetraMinima));
    h += QStringLiteral("QLabel[clase=\"tituloNegrita\"] { font-size: %1; font-weight: 700; }\n").arg(px(15));
    h += QStringLiteral("QLabel[clase=\"tituloFila\"] { font-size: %1; }\n").arg(px(15));
    h += QStringLiteral("QLabel[clase=\"negritaExtra\"] { font-size: %1; font-weight: 800; }\n").arg(px(15));
    h += QStringLiteral("QLabel[clase=\"tituloMedioExtra\"] { font-size: %1; font-weight: 800; }\n").arg(px(16));
    h += QStringLiteral("QLabel[clase=\"textoPequeno\"] { font-size: %1; }\n").arg(px(12));
    h += QStringLiteral("QLabel[clase=\"secundarioMedio\"] { color: %1; font-size: %2; }\n").arg(sec, px(13));
    // Boxes inside a card: shaded (a message as it came) and lightly tinted (a proposed text).
    // Named also inside a card, whose rule for labels (see-through) would otherwise outrank them.
    const QString cajas = QStringLiteral("QLabel[clase=\"%1\"], QFrame[clase=\"%1\"], QFrame[clase=\"tarjeta\"] QLabel[clase=\"%1\"]");
    h += cajas.arg(QStringLiteral("cajaSombreada"))
         + QStringLiteral(" { background: %1; color: %2; border: none; border-radius: 12px; padding: 10px 12px; }\n").arg(css(sombreado), texto);
    h += cajas.arg(QStringLiteral("cajaTintada"))
         + QStringLiteral(" { background: %1; color: %2; border: none; border-radius: 10px; padding: 10px 12px; }\n")
               .arg(css(tintada(oscuro, QColor(Colores::azul), 0.08)), texto);
    h += QStringLiteral("QFrame[clase=\"tarjetaTerciaria\"] { background: %1; border: 1px solid %1; border-radius: 16px; }\n")
             .arg(css(contenedorTerciario));
    h += QStringLiteral("QFrame[clase=\"tarjetaTerciaria\"] QLabel { background: transparent; border: none; color: %1; }\n")
             .arg(css(sobreContenedorTerciario));
    // Lists, menus, scroll bars, check boxes.
    h += QStringLiteral("QScrollArea { background: transparent; border: none; }\n");
    h += QStringLiteral("QScrollArea > QWidget > QWidget { background: transparent; }\n");
    h += QStringLiteral("QListView, QTreeView, QTableView { background: %1; border: none; outline: 0; }\n").arg(css(fondo));
    h += QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; padding: 6px 0; }\n").arg(css(tarjeta), texto, css(borde));
    h += QStringLiteral("QMenu::item { padding: 8px 20px; }\n");
    h += QStringLiteral("QMenu::item:selected { background: %1; }\n").arg(velo);
    h += QStringLiteral("QMenu::separator { height: 1px; background: %1; margin: 6px 0; }\n").arg(css(borde));
    h += QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }\n");
    h += QStringLiteral("QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }\n");
    h += QStringLiteral("QScrollBar::handle { background: %1; border-radius: 3px; min-height: 32px; min-width: 32px; }\n")
             .arg(css(conAlfa(sobreSuperficie, 0.25)));
    h += QStringLiteral("QScrollBar::handle:hover { background: %1; }\n").arg(css(conAlfa(sobreSuperficie, 0.4)));
    h += QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n");
    h += QStringLiteral("QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n");
    return h;
}

void aplicarTema(QApplication& app, const Tema& tema, double escala)
{
    temaGuardado() = tema;
    const double antes = escalaGuardada();
    escalaGuardada() = escala > 0 ? escala : 1.0;
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(new EstiloKorvela(fusion));
    const QHash<const QWidget*, double> previos = tamanosPuestos();
    app.setPalette(tema.paleta);
    QFont fuente = app.font();
#ifdef Q_OS_WIN
    fuente.setFamilies({QStringLiteral("Segoe UI Variable Text"), QStringLiteral("Segoe UI")});
#endif
    fuente.setPixelSize(qMax(1, qRound(14 * escala)));
    app.setFont(fuente);
    app.setStyleSheet(tema.hojaEstilo(escala));
    // After the style sheet: setting it puts back the fonts widgets had when it was first applied.
    reescalarFuentesPuestas(antes, escalaGuardada(), previos);
    for (QWidget* w : QApplication::allWidgets())
        if (const QVariant lado = w->property(kIconoDiseno); lado.isValid())
            ponerTamanoIcono(w, lado.toInt());
    prepararControlesQt(app);
    avisarTemaAplicado();
}

const Tema& temaActual() { return temaGuardado(); }

double escalaTexto() { return escalaGuardada(); }

int letraMinimaPx() { return qMax(1, qRound(kLetraMinima * escalaGuardada())); }

int pixelesLegibles(double px) { return qMax(letraMinimaPx(), qRound(px)); }

QFont fuenteTema(double tam, int peso)
{
    QFont f = QGuiApplication::font();
    f.setPixelSize(qMax(1, qRound(qMax<double>(tam, kLetraMinima) * escalaGuardada())));
    f.setWeight(static_cast<QFont::Weight>(peso));
    return f;
}

QFont fuenteCodigoTema(double tam, int peso)
{
    QFont f = EstiloCodigo::fuente(tam * escalaGuardada());
    f.setWeight(static_cast<QFont::Weight>(peso));
    return f;
}

void ponerTamanoIcono(QWidget* w, int lado)
{
    w->setProperty(kIconoDiseno, lado);
    const int escalado = qMax(1, qRound(lado * escalaGuardada()));
    w->setProperty("iconSize", QSize(escalado, escalado));
}

QFont fuenteEscalada(QFont fuente, double factor)
{
    // Made smaller, words stop at the smallest text style; icons may go as small as they are asked.
    const bool palabras = factor < 1 && fuente.family() != familiaIconos();
    if (fuente.pixelSize() > 0)
        fuente.setPixelSize(palabras ? qMin(fuente.pixelSize(), pixelesLegibles(fuente.pixelSize() * factor))
                                     : qMax(1, qRound(fuente.pixelSize() * factor)));
    else if (fuente.pointSizeF() > 0)
        fuente.setPointSizeF(fuente.pointSizeF() * factor);
    return fuente;
}

bool esOscuro(const QWidget* contexto)
{
    // A "background: transparent" rule gives a palette of transparent black, or, on a scroll area and its
    // viewport, no brush at all over an opaque black: neither is the surface underneath.
    for (const QWidget* w = contexto; w; w = w->parentWidget()) {
        const QBrush& fondo = w->palette().brush(QPalette::Window);
        if (fondo.style() != Qt::NoBrush && fondo.color().alpha() == 255)
            return fondo.color().lightnessF() < 0.5;
    }
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

namespace {

// Set on the widgets whose own colours follow the theme through seguirTema.
constexpr const char* kSigueTema = "sigueTema";

bool oscuroBajo(const QWidget* w)
{
    while (w && w->property(kSigueTema).toBool())
        w = w->parentWidget();
    return w ? esOscuro(w) : QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

} // namespace

void alAplicarTema(QObject* dueno, std::function<void()> hacer)
{
    if (!dueno || !hacer)
        return;
    std::vector<SeguidorTema>& v = seguidoresTema();
    // Pages come and go between theme changes: the gone ones are dropped as the list grows.
    if (v.size() >= 64 && (v.size() & (v.size() - 1)) == 0)
        std::erase_if(v, [](const SeguidorTema& s) { return !s.dueno; });
    v.push_back({dueno, std::move(hacer)});
}

void seguirTema(QWidget* w, std::function<void(bool oscuro)> pintar)
{
    if (!w || !pintar)
        return;
    w->setProperty(kSigueTema, true);
    const bool oscuro = oscuroBajo(w);
    pintar(oscuro);
    // Only a change of mode paints again: a new text size applies the same theme again.
    alAplicarTema(w, [w, pintar = std::move(pintar), antes = std::make_shared<bool>(oscuro)] {
        const bool ahora = oscuroBajo(w);
        if (ahora == *antes)
            return;
        *antes = ahora;
        pintar(ahora);
    });
}

void ponerTinta(QWidget* w, const QColor& color, QPalette::ColorRole rol)
{
    seguirTema(w, [w, color, rol](bool oscuro) {
        QPalette p = w->palette();
        p.setColor(rol, tinta(oscuro, color));
        w->setPalette(p);
    });
}

void ponerTintada(QWidget* w, const QColor& color, double fuerza, QPalette::ColorRole rol)
{
    seguirTema(w, [w, color, fuerza, rol](bool oscuro) {
        QPalette p = w->palette();
        p.setColor(rol, tintada(oscuro, color, fuerza));
        w->setPalette(p);
    });
}

QColor colorEstado(const std::optional<QString>& estado)
{
    if (!estado)
        return QColor(Colores::azul);
    struct Fila {
        std::initializer_list<const char*> palabras;
        QRgb color;
    };
    static const Fila tabla[] = {
        {{"activa", "completada", "hecha", "publicada", "aprobada", "pagado"}, Colores::verde},
        {{"pendiente_pago", "esperando_cliente", "en_revision", "pendiente"}, Colores::ambar},
        {{"cancelada", "rechazada", "mal"}, Colores::rojo},
        {{"ok", "ganado"}, Colores::verde},
        {{"aviso", "nuevo"}, Colores::ambar},
        {{"previsto"}, Colores::azul},
        {{"sin_datos", "spam", "perdido"}, Colores::gris},
    };
    for (const Fila& f : tabla)
        for (const char* p : f.palabras)
            if (*estado == QLatin1String(p))
                return QColor(f.color);
    return QColor(Colores::azul);
}

QColor tinta(bool oscuro, const QColor& color)
{
    const QColor hsl = color.toHsl();
    const float h = hsl.hslHueF();
    const float s = hsl.hslSaturationF();
    float l = hsl.lightnessF();
    if (oscuro) {
        l = qBound(0.70f, l, 0.86f);
    } else {
        const float grados = h * 360.0f;
        const bool verdes = h >= 0 && grados > 90.0f && grados < 180.0f;
        l = qMin(l, verdes ? 0.29f : 0.40f);
    }
    return QColor::fromHslF(h, s, l, hsl.alphaF()).toRgb();
}

QColor tinta(const QWidget* contexto, const QColor& color) { return tinta(esOscuro(contexto), color); }

namespace {
double luminancia(const QColor& c)
{
    const auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}
} // namespace

double contrasteEntre(const QColor& a, const QColor& b)
{
    const double la = luminancia(a);
    const double lb = luminancia(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor rellenoBajoBlanco(bool oscuro, const QColor& color, double opacidad)
{
    const Tema tema = temaKorvela(oscuro);
    const double a = qBound(0.0, opacidad, 1.0);
    const auto sobrePagina = [&](const QColor& c) {
        // Against the lighter of the page and the card: the worse of the two for white.
        double menor = 99;
        for (const QColor& base : {tema.fondo, tema.tarjeta}) {
            const auto mezcla = [a](double c1, double c2) { return c1 * a + c2 * (1.0 - a); };
            const QColor m = QColor::fromRgbF(mezcla(c.redF(), base.redF()), mezcla(c.greenF(), base.greenF()),
                                              mezcla(c.blueF(), base.blueF()));
            menor = std::min(menor, contrasteEntre(m, Qt::white));
        }
        return menor;
    };
    // A little over 4.5:1, since the surface under a node is not always exactly the page's colour.
    constexpr double kMinimo = 4.7;
    if (sobrePagina(color) >= kMinimo)
        return color;
    const QColor hsl = color.toHsl();
    const float h = hsl.hslHueF();
    const float s = hsl.hslSaturationF();
    for (float l = hsl.lightnessF(); l > 0.0f; l -= 0.005f) {
        const QColor prueba = QColor::fromHslF(h, s, l).toRgb();
        if (sobrePagina(prueba) >= kMinimo)
            return prueba;
    }
    return QColor(Qt::black);
}

QColor colorNombrado(bool oscuro, const QColor& color, double contraste)
{
    const QColor fondo = oscuro ? QColor(0xFF101C38) : QColor(Qt::white);
    if (contrasteEntre(color, fondo) >= contraste)
        return color;
    // Toward the legible form in small steps of lightness, so the colour changes no more than it must.
    const QColor hsl = color.toHsl();
    const float h = hsl.hslHueF();
    const float s = hsl.hslSaturationF();
    const float destino = tinta(oscuro, color).toHsl().lightnessF();
    float l = hsl.lightnessF();
    const float paso = destino > l ? 0.005f : -0.005f;
    while ((paso > 0 ? l < destino : l > destino)) {
        l += paso;
        const QColor prueba = QColor::fromHslF(h, s, qBound(0.0f, l, 1.0f)).toRgb();
        if (contrasteEntre(prueba, fondo) >= contraste)
            return prueba;
    }
    return tinta(oscuro, color);
}

QColor tintada(bool oscuro, const QColor& color, double fuerza)
{
    const double a = qBound(0.0, fuerza * (oscuro ? 1.6 : 1.0), 1.0);
    const QColor base = oscuro ? QColor(0xFF101C38) : QColor(Qt::white);
    const auto mezcla = [a](int c, int b) { return qRound(c * a + b * (1.0 - a)); };
    return QColor(mezcla(color.red(), base.red()), mezcla(color.green(), base.green()), mezcla(color.blue(), base.blue()));
}

QColor tintada(const QWidget* contexto, const QColor& color, double fuerza) { return tintada(esOscuro(contexto), color, fuerza); }

QString familiaIconos()
{
    static const QString familia = [] {
        int id = -1;
#ifdef Q_OS_LINUX
        // Where the package is installed the font engine reads the font from its file; the bundled
        // copy would be read whole into memory, besides the copy inside the library.
        const QString instalada =
            QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
        if (QFile::exists(instalada))
            id = QFontDatabase::addApplicationFont(instalada);
#endif
        if (id < 0)
            id = QFontDatabase::addApplicationFont(QStringLiteral(":/assets/MaterialIcons-Regular.ttf"));
        const QStringList familias = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return familias.isEmpty() ? QString() : familias.first();
    }();
    return familia;
}

QStringList& iconosSinDibujo()
{
    static QStringList nombres;
    return nombres;
}

bool iconoDibujable(const QString& nombre)
{
    if (nombre.isEmpty())
        return false;
    // Without a GUI application there is no font to ask: the icon is made and never drawn.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    static QHash<QString, bool> sabidos;
    if (const auto it = sabidos.constFind(nombre); it != sabidos.constEnd()) {
        if (!*it && !iconosSinDibujo().contains(nombre))
            iconosSinDibujo().append(nombre);
        return *it;
    }
    const QString familia = familiaIconos();
    if (familia.isEmpty())
        return false;
    // A name the font knows is one ligature glyph; any other spells itself out letter by letter.
    QFont fuente(familia);
    fuente.setPixelSize(24);
    fuente.setStyleStrategy(QFont::NoFontMerging);
    QTextLayout capa(nombre, fuente);
    capa.beginLayout();
    capa.createLine();
    capa.endLayout();
    const QList<QGlyphRun> corridas = capa.glyphRuns();
    const bool dibujable =
        corridas.size() == 1 && corridas.first().glyphIndexes().size() == 1 && corridas.first().glyphIndexes().first() != 0;
    if (!dibujable) {
        qWarning("Icono que la fuente no dibuja: \"%s\"", qPrintable(nombre));
        iconosSinDibujo().append(nombre);
    }
    sabidos.insert(nombre, dibujable);
    return dibujable;
}

QIcon icono(const QString& nombre, const QColor& color)
{
    return iconoDibujable(nombre) ? QIcon(new MotorIcono(nombre, color)) : QIcon();
}

QIcon icono(const QString& nombre, QPalette::ColorRole rol)
{
    return iconoDibujable(nombre) ? QIcon(new MotorIcono(nombre, rol)) : QIcon();
}

QPalette::ColorRole rolIconoBoton(const char* clase)
{
    const QByteArray c(clase ? clase : "");
    // No fill of their own: the icon takes the label's colour, the primary one.
    // An action chip's icon too, beside its text, as Material draws it.
    if (c == "contorno" || c == "texto" || c == "enlace" || c == "chip")
        return QPalette::Highlight;
    if (c == "textoPeligro")
        return QPalette::BrightText;
    // An icon-only button has no fill of its own: the text colour. A tonal button's label colour is
    // no palette role: iconoBoton draws it.
    if (c == "icono" || c == "tonal")
        return QPalette::ButtonText;
    // Filled, in the primary or a meaning colour (any style the sheet does not name is filled): the
    // colour of text on it.
    return QPalette::HighlightedText;
}

QIcon iconoBoton(const QString& nombre, const char* clase)
{
    if (!iconoDibujable(nombre))
        return {};
    const QByteArray c(clase ? clase : "");
    if (c == "tonal")
        return QIcon(new MotorIcono(nombre, [] { return temaActual().sobreContenedorSecundario; }));
    // The danger fill's label is white in both modes, where the on-primary colour is dark in dark mode.
    if (c == "peligro")
        return QIcon(new MotorIcono(nombre, QColor(Qt::white)));
    return QIcon(new MotorIcono(nombre, rolIconoBoton(clase)));
}

QIcon iconoElegible(const QString& nombre, QPalette::ColorRole rol)
{
    return iconoDibujable(nombre) ? QIcon(new MotorIcono(nombre, QColor(), rol, QPalette::HighlightedText, false)) : QIcon();
}

QIcon iconoAlElegir(const QString& nombre, const QColor& color)
{
    return iconoDibujable(nombre) ? QIcon(new MotorIcono(nombre, color, QPalette::NoRole, QPalette::NoRole, true)) : QIcon();
}

QPixmap imagenDeRecurso(const QString& ruta, const QSize& caja, Qt::AspectRatioMode modo)
{
    // Qt looks for a missing file under every image format's extension, loading every format plugin.
    if (!QFile::exists(ruta))
        return {};
    QImageReader lector(ruta);
    // Qt reads PNG itself; told so, it does not first load every image plugin to ask whether one wants it.
    if (ruta.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        lector.setFormat("png");
        lector.setAutoDetectImageFormat(false);
    }
    const qreal escala = qApp ? qApp->devicePixelRatio() : 1.0;
    const QSize original = lector.size();
    if (original.isValid()) {
        const QSize fisica = original.scaled(caja * escala, modo);
        if (fisica.width() < original.width())
            lector.setScaledSize(fisica.expandedTo(QSize(1, 1)));
    }
    QPixmap p = QPixmap::fromImage(lector.read());
    p.setDevicePixelRatio(escala);
    return p;
}

void ponerClase(QWidget* w, const char* clase)
{
    w->setProperty("clase", QString::fromLatin1(clase));
    w->style()->unpolish(w);
    w->style()->polish(w);
}

void ponerMenuEnIcono(QToolButton* b, QMenu* menu)
{
    b->setProperty("menuEnIcono", true);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setMenu(menu);
    b->style()->unpolish(b);
    b->style()->polish(b);
}
