/*
 * Shows billing details on a card and edits them in a sheet that posts them to the server. A tap
 * on an editable card starts a coroutine that opens the sheet, waits for it to close and, after a
 * save, runs the caller's callback. The sheet closes with the save message as its value, and that
 * is how the waiting side tells a save from a cancel. The form, its labels and the posted body
 * share one order of keys. Widgets can be destroyed during a wait, so the coroutines check a
 * QPointer before they touch them again.
 */
#include "widgets/facturacion.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/alto_al_menos.h"
#include "widgets/comunes.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"

namespace {

// Paired by position with clavesFacturacion: the sheet reads kEtiquetas[i] for key i. Adding or
// moving a key there needs the same change here, or labels land on the wrong fields or the read
// runs past the end.
const QString kEtiquetas[] = {
    QStringLiteral("Nombre o razón social"), QStringLiteral("NIF, NIE o CIF"), QStringLiteral("Dirección"),
    QStringLiteral("Código postal"),         QStringLiteral("Ciudad"),         QStringLiteral("Provincia"),
};

// Tax numbers are written in capitals, whatever is typed or pasted.
class Mayusculas : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text in place and accepts it whatever it holds, so typing is not blocked:
    // "b12x" becomes "B12X". The shape of the number is not checked here.
    State validate(QString& texto, int&) const override
    {
        texto = texto.toUpper();
        return Acceptable;
    }
};

} // namespace

const QStringList& clavesFacturacion()
{
    static const QStringList claves = {QStringLiteral("razon_social"), QStringLiteral("nif"),
                                       QStringLiteral("direccion"),    QStringLiteral("cp"),
                                       QStringLiteral("ciudad"),       QStringLiteral("provincia")};
    return claves;
}

const QList<QPair<QString, QString>>& paisesFacturacion()
{
    static const QList<QPair<QString, QString>> paises = {
        {QStringLiteral("ES"), QStringLiteral("España")},  {QStringLiteral("PT"), QStringLiteral("Portugal")},
        {QStringLiteral("FR"), QStringLiteral("Francia")}, {QStringLiteral("AD"), QStringLiteral("Andorra")},
        {QStringLiteral("IT"), QStringLiteral("Italia")},  {QStringLiteral("DE"), QStringLiteral("Alemania")},
    };
    return paises;
}

// A tax number "B12" with street "Sol 3", postal code "28001" and town "Madrid" gives "B12 · Sol
// 3, 28001 Madrid". The street decides the second part: without it the postal code and town are
// left out too. With neither tax number nor street the result is empty.
QString resumenFacturacion(const Json& d)
{
    QStringList partes;
    const QString nif = json::texto(d, "nif");
    if (!nif.isEmpty())
        partes << nif;
    const QString direccion = json::texto(d, "direccion");
    if (!direccion.isEmpty())
        partes << (direccion + QStringLiteral(", ") + json::texto(d, "cp") + u' ' + json::texto(d, "ciudad")).trimmed();
    return partes.join(QStringLiteral(" · "));
}

// ---------------------------------------------------------------------------------------------------
// The card

TarjetaFacturacion::TarjetaFacturacion(Api* api, QString ruta, Json datos, std::function<QCoro::Task<>()> alGuardar,
                                       bool editable, bool porCliente, QWidget* padre)
    : Tocable({}, padre), api_(api), ruta_(std::move(ruta)), datos_(std::move(datos)), alGuardar_(std::move(alGuardar)),
      porCliente_(porCliente)
{
    setObjectName(QStringLiteral("tarjeta-facturacion"));
    // The flag comes with the data; the card does not work it out from the fields. It picks the
    // icon, its colour and object name, and which lines the subtitle gets.
    const bool completo = json::verdad(datos_, "completo");
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(14, 12, 12, 12);
    fila->setSpacing(12);
    const QColor color = QColor::fromRgb(completo ? Colores::verde : Colores::ambar);
    auto* ico = new IconoVista(completo ? QStringLiteral("check_circle_outline") : QStringLiteral("error_outline"), 24,
                               [color](const QWidget* w) { return tinta(w, color); }, this);
    ico->setObjectName(completo ? QStringLiteral("completo") : QStringLiteral("incompleto"));
    fila->addWidget(ico, 0, Qt::AlignVCenter);

    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    const auto razon = json::textoSi(datos_, "razon_social");
    // The branches make different classes, so both are cast to QLabel to give the conditional one
    // type. The name from the data is shown as it is, the fallback is a text of ours.
    QLabel* titulo = razon ? static_cast<QLabel*>(new Literal(*razon, this))
                           : static_cast<QLabel*>(new Texto(QStringLiteral("Sin datos de facturación"), this));
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setFont(fuenteTema(14, QFont::Bold));
    titulo->setWordWrap(true);
    columna->addWidget(titulo);

    // The subtitle mixes server text (the summary) with our own lines: each is translated apart.
    QStringList lineas;
    if (completo) {
        lineas << resumenFacturacion(datos_);
        if (json::verdad(datos_, "revisar"))
            lineas << t(porCliente_ ? QStringLiteral("Los pusiste tú; el cliente aún no los ha revisado")
                                    : QStringLiteral("Los rellenamos por ti: revísalos"));
    } else {
        lineas << t(porCliente_ ? QStringLiteral("Ponlos tú por el cliente: hacen falta para sus facturas completas.")
                                : QStringLiteral("Rellénalos para tener facturas completas."));
    }
    // An empty summary would leave a blank first line. When nothing remains, the subtitle is
    // hidden below.
    lineas.removeAll(QString());
    auto* subtitulo = new Literal(lineas.join(u'\n'), this);
    subtitulo->setObjectName(QStringLiteral("subtitulo"));
    subtitulo->setFont(fuenteTema(13));
    subtitulo->setWordWrap(true);
    ponerClase(subtitulo, "secundario");
    subtitulo->setVisible(!lineas.isEmpty());
    columna->addWidget(subtitulo);
    fila->addLayout(columna, 1);

    if (editable) {
        auto* lapiz = new IconoVista(QStringLiteral("edit"), 20,
                                     [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, this);
        lapiz->setObjectName(QStringLiteral("editar"));
        fila->addWidget(lapiz, 0, Qt::AlignVCenter);
        // Only an editable card gets the pencil and the action.
        ponerAccion([this] { lanzar(editar()); });
        setAccessibleName(t(QStringLiteral("Datos de facturación")));
    }
}

// Does nothing once the Api is gone or while a sheet opened from this card is still up, so a
// second tap cannot open another one.
QCoro::Task<> TarjetaFacturacion::editar()
{
    if (!api_ || editando_)
        co_return;
    // The card may be destroyed while the sheet is open, so no member may be used after the wait
    // until this has been checked.
    QPointer<TarjetaFacturacion> vivo(this);
    editando_ = true;
    const auto alGuardar = alGuardar_; // the callback may rebuild the page and this card with it
    QCoro::Task<bool> edicion = editarFacturacion(this, api_, datos_, porCliente_, ruta_);
    const bool guardado = co_await std::move(edicion);
    if (!vivo)
        co_return;
    // Reset before the callback runs, because the card may not exist once it has finished. From
    // here on only locals are used.
    editando_ = false;
    if (guardado && alGuardar) {
        // If the callback is a lambda that is itself a coroutine, it reads its captures from the
        // function object. The local copy keeps that object alive in this frame until the wait
        // ends.
        QCoro::Task<> despues = alGuardar();
        co_await std::move(despues);
    }
}

// ---------------------------------------------------------------------------------------------------
// The sheet

HojaFacturacion::HojaFacturacion(QWidget* contexto, Api* api, const Json& datos, bool porCliente, QString ruta)
    : Hoja(contexto), api_(api), ruta_(std::move(ruta))
{
    setObjectName(QStringLiteral("hoja-facturacion"));
    auto* titulo = new Texto(QStringLiteral("Datos de facturación"), this);
    ponerClase(titulo, "tituloGrande");
    titulo->setWordWrap(true);
    cuerpo()->addWidget(titulo);
    if (porCliente) {
        auto* nota = new Texto(QStringLiteral("Los pones tú por el cliente. Le saldrá un aviso para que los revise."), this);
        nota->setObjectName(QStringLiteral("nota"));
        nota->setFont(fuenteTema(12));
        nota->setWordWrap(true);
        ponerClase(nota, "secundario");
        cuerpo()->addSpacing(4);
        cuerpo()->addWidget(nota);
    }

    const QStringList& claves = clavesFacturacion();
    // campos_ is filled in the order of the keys; guardar and ponerPais find a field by its key's
    // position, so each key must add exactly one field.
    for (int i = 0; i < claves.size(); ++i) {
        cuerpo()->addSpacing(10);
        auto* etiqueta = new Texto(kEtiquetas[i], this);
        ponerClase(etiqueta, "secundario");
        cuerpo()->addWidget(etiqueta);
        auto* campo = new QLineEdit(json::comoTexto(json::en(datos, json::s(claves[i]))), this);
        campo->setObjectName(QStringLiteral("facturacion-") + claves[i]);
        campo->setAccessibleName(t(kEtiquetas[i]));
        if (claves[i] == QLatin1String("nif"))
            campo->setValidator(new Mayusculas(campo));
        etiqueta->setBuddy(campo);
        cuerpo()->addWidget(campo);
        campos_ << campo;
    }

    cuerpo()->addSpacing(10);
    auto* etiquetaPais = new Texto(QStringLiteral("País"), this);
    ponerClase(etiquetaPais, "secundario");
    cuerpo()->addWidget(etiquetaPais);
    paises_ = new Desplegable(this);
    paises_->setObjectName(QStringLiteral("facturacion-pais"));
    paises_->setAccessibleName(t(QStringLiteral("País")));
    for (const auto& [codigo, nombre] : paisesFacturacion())
        paises_->addItem(t(nombre), codigo);
    etiquetaPais->setBuddy(paises_);
    cuerpo()->addWidget(paises_);
    const QString pais = json::texto(datos, "pais");
    // Needs the fields and the country entries to exist already, since ponerPais looks into both.
    // A missing country, or one not in the list, opens on Spain, and a save would then send "ES".
    ponerPais(paises_->findData(pais) >= 0 ? pais : QStringLiteral("ES"));
    connect(paises_, &QComboBox::currentIndexChanged, this,
            [this](int i) { ponerPais(paises_->itemData(i).toString()); });

    // Translation is off for this label because errorTexto_ has already gone through t().
    error_ = new Texto(QString(), this, false);
    error_->setObjectName(QStringLiteral("facturacion-error"));
    error_->setWordWrap(true);
    QFont f = error_->font();
    f.setWeight(QFont::DemiBold);
    error_->setFont(f);
    ponerTinta(error_, QColor::fromRgb(Colores::rojo));
    // Under the fields and over "Guardar", in the foot that stays in sight: at the end of a body that
    // scrolls it would open out of sight, under the button.
    pie()->addWidget(error_);

    boton_ = new QPushButton(this);
    boton_->setObjectName(QStringLiteral("guardar-facturacion"));
    altoAlMenos(boton_, 44);
    connect(boton_, &QPushButton::clicked, this, [this] { lanzar(guardar()); });
    pie()->addWidget(boton_);
    // Gives the button its first text and hides the empty error, so both widgets must have been
    // made by now.
    pintar();
}

// Keeps three things in step: the code that will be sent, the entry shown and the keyboard hint of
// the postal code field. The hint only suggests a keyboard; it does not reject letters.
void HojaFacturacion::ponerPais(const QString& codigo)
{
    pais_ = codigo;
    // Without the blocker, a change of index made here would emit currentIndexChanged and call
    // this method again.
    const QSignalBlocker quieto(paises_);
    paises_->setCurrentIndex(paises_->findData(codigo));
    // A Spanish postal code is five digits; other countries mix letters in.
    QLineEdit* cp = campos_.value(static_cast<int>(clavesFacturacion().indexOf(QStringLiteral("cp"))));
    if (cp)
        cp->setInputMethodHints(codigo == QLatin1String("ES") ? Qt::ImhDigitsOnly : Qt::ImhNone);
}

// Brings the button and the error line in line with guardando_ and errorTexto_. Whoever changes
// either of them must call this afterwards for it to show.
void HojaFacturacion::pintar()
{
    boton_->setEnabled(!guardando_);
    boton_->setText(t(guardando_ ? QStringLiteral("Guardando…") : QStringLiteral("Guardar")));
    error_->ponerTexto(errorTexto_);
    error_->setVisible(!errorTexto_.isEmpty());
}

// Posts the form and closes the sheet on success. On failure the sheet stays open with the error
// in sight and the typed text untouched, ready for another try. A call made while a save is
// running returns at once.
QCoro::Task<> HojaFacturacion::guardar()
{
    if (!api_ || guardando_)
        co_return;
    QPointer<HojaFacturacion> vivo(this);
    guardando_ = true;
    errorTexto_.clear();
    pintar();
    Json cuerpo = Json::object();
    const QStringList& claves = clavesFacturacion();
    // Each key is sent even when its field is empty, so clearing a field reaches the server as an
    // empty text.
    for (int i = 0; i < claves.size(); ++i)
        cuerpo[json::s(claves[i])] = json::s(campos_[i]->text().trimmed());
    cuerpo["pais"] = json::s(pais_);
    // A copy in the coroutine's own frame, which outlasts the sheet if that is destroyed during
    // the request.
    const QString ruta = ruta_;
    try {
        QCoro::Task<Json> envio = api_->post(ruta, std::move(cuerpo));
        const Json r = co_await std::move(envio);
        if (!vivo)
            co_return;
        const auto mensaje = json::textoSi(r, "message");
        // A missing or empty message from the server falls back to our own, so the closing value
        // is a text either way.
        mensaje_ = mensaje && !mensaje->isEmpty() ? *mensaje : QStringLiteral("Datos de facturación guardados.");
        // guardando_ stays true after a success, so another click while the sheet closes does not
        // post again.
        terminar(Json(json::s(mensaje_))); // the value carries the message: the sheet goes on closing
    } catch (...) {
        // The request can also fail after the sheet has gone; then there is nowhere to show the
        // error and it is dropped.
        if (!vivo)
            co_return;
        guardando_ = false;
        errorTexto_ = t(mensajeDe(std::current_exception()));
        pintar();
    }
}

// Opens the sheet and waits for its closing value. The message is read from that value and not
// from the sheet, which is not touched after the wait. If the context widget has gone by then, the
// notice is skipped but the result still says whether the details were saved.
QCoro::Task<bool> editarFacturacion(QWidget* contexto, Api* api, Json datos, bool porCliente, QString ruta)
{
    QPointer<QWidget> vivo(contexto);
    auto* hoja = new HojaFacturacion(contexto, api, datos, porCliente, std::move(ruta));
    QCoro::Task<Json> mostrada = hoja->mostrar();
    const Json valor = co_await std::move(mostrada);
    // A save closes the sheet with its message; any other way out closes it with null.
    const bool guardado = valor.is_string();
    if (guardado && montada(vivo))
        avisar(vivo, json::q(valor.get<std::string>()));
    co_return guardado;
}
