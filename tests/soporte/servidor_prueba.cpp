/*
 * Takes HTTP/1.1 requests from loopback sockets, records them and answers each from a script.
 * Bytes gather per socket in buffers_ until leer() can cut out a whole request; atender() then
 * picks its Guion, records the request, and either hands the answer to seguir() or parks it in
 * retenidas_ until soltar(). seguir() and contestar() may run after the socket is gone, so they
 * take a QPointer and test it first. Socket signals drive the reading, so a test must keep its
 * event loop turning to get an answer.
 */
#include "servidor_prueba.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

// ---------------------------------------------------------------------------------------------------
// Guion

Guion Guion::json(const Json& cuerpo, int estado)
{
    Guion g;
    g.estado = estado;
    g.cabeceras.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    g.cuerpo = json::escribir(cuerpo);
    return g;
}

Guion Guion::crudo(QByteArray cuerpo, int estado, QByteArray tipo)
{
    Guion g;
    g.estado = estado;
    // An empty type leaves the answer with no Content-Type header at all.
    if (!tipo.isEmpty())
        g.cabeceras.append(qMakePair(QByteArray("Content-Type"), QByteArray(tipo)));
    g.cuerpo = std::move(cuerpo);
    return g;
}

Guion Guion::colgado()
{
    Guion g;
    g.nuncaResponde = true;
    return g;
}

Guion Guion::cortado()
{
    Guion g;
    g.cortar = true;
    return g;
}

// Like the other modifiers below, changes a copy, so calls chain and the Guion it is called on
// stays as it was. A cut or hanging script ignores the delay, because seguir() tests for those
// first.
Guion Guion::tras(int ms) const
{
    Guion g = *this;
    g.retrasoMs = ms;
    return g;
}

Guion Guion::retenida() const
{
    Guion g = *this;
    g.retener = true;
    return g;
}

Guion Guion::conPausaCuerpo(int ms) const
{
    Guion g = *this;
    g.pausaCuerpoMs = ms;
    return g;
}

Guion Guion::con(QByteArray nombre, QByteArray valor) const
{
    Guion g = *this;
    // Appended without looking for the same name: a second Content-Type after json() goes out as a
    // second header line.
    g.cabeceras.append(qMakePair(QByteArray(std::move(nombre)), QByteArray(std::move(valor))));
    return g;
}

// ---------------------------------------------------------------------------------------------------
// Recibida

QByteArray Recibida::cabecera(const QByteArray& nombre) const
{
    // The first match wins when a header is repeated. An absent header and one with an empty value
    // both give an empty result; tiene() tells them apart.
    for (const auto& [n, v] : cabeceras)
        if (n.compare(nombre, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool Recibida::tiene(const QByteArray& nombre) const
{
    for (const auto& [n, v] : cabeceras)
        if (n.compare(nombre, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<QByteArray> Recibida::nombres() const
{
    QList<QByteArray> r;
    for (const auto& [n, v] : cabeceras)
        r << n;
    return r;
}

QString Recibida::rutaApi() const
{
    // A path outside the root comes back whole: "/api/panel/v1/yo" gives "/yo", while "/otra"
    // stays "/otra".
    return ruta.startsWith(ServidorPrueba::kRaiz) ? ruta.mid(ServidorPrueba::kRaiz.size()) : ruta;
}

Json Recibida::json() const { return json::leer(cuerpo); }

// ---------------------------------------------------------------------------------------------------
// Parsing

namespace {

QByteArray razon(int estado)
{
    switch (estado) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Estado";
    }
}

// Undoes the escapes for line ends and quotes in form-data names; other percent sequences stay as
// they came.
QString desescapar(QByteArray v)
{
    v.replace("%0D", "\r").replace("%0A", "\n").replace("%22", "\"");
    return QString::fromUtf8(v);
}

std::optional<QString> parametro(const QByteArray& disposicion, const char* nombre)
{
    // The name must follow the start or a semicolon, so asking for "name" does not match inside
    // "filename". The value ends at the first quote, which is why a quote within it has to arrive
    // as %22.
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1=\"([^\"]*)\"").arg(QLatin1String(nombre)));
    const auto m = re.match(QString::fromLatin1(disposicion));
    if (!m.hasMatch())
        return std::nullopt;
    // The value is UTF-8 bytes read as Latin-1 above: turn it back into bytes, then decode.
    return desescapar(m.captured(1).toLatin1());
}

QList<Parte> partesDe(const QByteArray& tipo, const QByteArray& cuerpo)
{
    QList<Parte> partes;
    const int i = tipo.indexOf("boundary=");
    if (!tipo.startsWith("multipart/form-data") || i < 0)
        return partes;
    // 9 is the length of "boundary=". Parameters after the boundary and quotes around it are cut
    // off, since neither belongs to the delimiter in the body.
    QByteArray limite = tipo.mid(i + 9);
    if (const int pc = limite.indexOf(';'); pc >= 0)
        limite = limite.left(pc);
    limite = limite.trimmed();
    if (limite.startsWith('"') && limite.endsWith('"'))
        limite = limite.mid(1, limite.size() - 2);
    const QByteArray delim = "--" + limite;
    qsizetype pos = cuerpo.indexOf(delim);
    while (pos >= 0) {
        qsizetype inicio = pos + delim.size();
        // Two dashes right after the delimiter mark the end of the whole body.
        if (cuerpo.mid(inicio, 2) == "--")
            break;
        if (cuerpo.mid(inicio, 2) == "\r\n")
            inicio += 2;
        // The line end before the next delimiter belongs to the delimiter, so searching for both
        // together keeps it out of the part's bytes. A part with no delimiter after it is dropped.
        const qsizetype siguiente = cuerpo.indexOf("\r\n" + delim, inicio);
        if (siguiente < 0)
            break;
        const QByteArray trozo = cuerpo.mid(inicio, siguiente - inicio);
        const qsizetype finCab = trozo.indexOf("\r\n\r\n");
        Parte p;
        const QByteArray cabs = finCab >= 0 ? trozo.left(finCab) : QByteArray();
        p.bytes = finCab >= 0 ? trozo.mid(finCab + 4) : trozo;
        for (const QByteArray& linea : cabs.split('\n')) {
            const QByteArray l = linea.trimmed();
            const int dp = l.indexOf(':');
            if (dp <= 0)
                continue;
            const QByteArray n = l.left(dp).trimmed();
            const QByteArray v = l.mid(dp + 1).trimmed();
            p.cabeceras.append(qMakePair(QByteArray(n), QByteArray(v)));
            if (n.compare("Content-Disposition", Qt::CaseInsensitive) == 0) {
                p.nombre = parametro(v, "name").value_or(QString());
                p.archivo = parametro(v, "filename");
            }
        }
        partes << p;
        // Skips the two bytes of that line end, so pos again points at the dashes of a delimiter,
        // as on the first turn.
        pos = siguiente + 2;
    }
    return partes;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// ServidorPrueba

ServidorPrueba::ServidorPrueba(QObject* parent) : QObject(parent)
{
    // Port 0 lets the system choose a free port, so several test programs can run at once. Failing
    // to listen ends the program, as no test could go on without the server.
    connect(&servidor_, &QTcpServer::newConnection, this, &ServidorPrueba::nuevaConexion);
    if (!servidor_.listen(QHostAddress::LocalHost, 0))
        qFatal("ServidorPrueba: no puede escuchar en 127.0.0.1: %s", qPrintable(servidor_.errorString()));
}

ServidorPrueba::~ServidorPrueba()
{
    servidor_.close();
    cortarConexiones();
}

void ServidorPrueba::apagar()
{
    // The port stays ours: closed, it could go to another test's server at once, and the client's
    // retry would land there.
    apagado_ = true;
    retenidas_.clear();
    cortarConexiones();
}

void ServidorPrueba::cortarConexiones()
{
    // The keys are copied and the table emptied before any socket is touched. Disconnecting the
    // signals first keeps abort() from running the disconnected handler, which would schedule a
    // second deletion. Deleting the socket also nulls the QPointers in held and delayed answers,
    // so those do nothing later.
    const auto sockets = buffers_.keys();
    buffers_.clear();
    for (QTcpSocket* s : sockets) {
        s->disconnect(this);
        s->abort();
        delete s;
    }
}

QString ServidorPrueba::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(puerto()); }

quint16 ServidorPrueba::puerto() const { return servidor_.serverPort(); }

void ServidorPrueba::responder(const QByteArray& metodo, const QString& ruta, const Guion& guion)
{
    // Leaves a queue of one, which guionPara() never uses up. An encolar() after it adds a second
    // answer: the first request then gets this one and every later request the added one.
    guiones_.insert(metodo + ' ' + ruta.toUtf8(), {guion});
}

void ServidorPrueba::responderApi(const QByteArray& metodo, const QString& ruta, const Guion& guion)
{
    responder(metodo, kRaiz + ruta, guion);
}

void ServidorPrueba::encolar(const QByteArray& metodo, const QString& ruta, const Guion& guion)
{
    guiones_[metodo + ' ' + ruta.toUtf8()].append(guion);
}

void ServidorPrueba::encolarApi(const QByteArray& metodo, const QString& ruta, const Guion& guion)
{
    encolar(metodo, kRaiz + ruta, guion);
}

int ServidorPrueba::soltar()
{
    // The list is emptied before anything is sent, so each held answer goes out once. The count
    // includes answers whose connection has closed meanwhile, though seguir() sends nothing for
    // them. A delay in the script starts counting here.
    const auto todas = std::exchange(retenidas_, {});
    for (const Retenida& r : todas)
        seguir(r.socket, r.guion, r.cerrar);
    return static_cast<int>(todas.size());
}

void ServidorPrueba::olvidarGuiones()
{
    // Answers already held or waiting on a timer carry their own copy of the script and still go
    // out.
    guiones_.clear();
    resto_.reset();
}

QList<Recibida> ServidorPrueba::recibidasDe(const QByteArray& metodo, const QString& rutaApi) const
{
    QList<Recibida> r;
    for (const Recibida& p : recibidas_) {
        if (p.metodo != metodo)
            continue;
        const QString sinConsulta = p.rutaApi().section(QLatin1Char('?'), 0, 0);
        // Asked without a query, "/citas" also finds "/citas?dia=1"; asked with one, only the
        // identical path and query match.
        if (p.rutaApi() == rutaApi || (!rutaApi.contains(QLatin1Char('?')) && sinConsulta == rutaApi))
            r << p;
    }
    return r;
}

int ServidorPrueba::conexionesAbiertas() const { return static_cast<int>(buffers_.size()); }

void ServidorPrueba::nuevaConexion()
{
    while (QTcpSocket* s = servidor_.nextPendingConnection()) {
        // The listener stays open after apagar(), so a new client does get connected and is then
        // cut off at once.
        if (apagado_) {
            s->abort();
            s->deleteLater();
            continue;
        }
        // The entry doubles as the record that the connection is open: conexionesAbiertas() counts
        // these entries and leer() looks for them.
        buffers_.insert(s, {});
        connect(s, &QTcpSocket::readyRead, this, [this, s] { leer(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            buffers_.remove(s);
            // Deleted later because this runs inside the socket's own signal.
            s->deleteLater();
        });
    }
}

void ServidorPrueba::leer(QTcpSocket* s)
{
    // Without this test, the lookup below would create an entry for a connection already dropped.
    if (!buffers_.contains(s))
        return;
    QByteArray& b = buffers_[s];
    b += s->readAll();
    // One read may bring several requests or part of one. Each turn takes one whole request; an
    // incomplete one stays in the buffer and is parsed again from its start when more bytes come.
    for (;;) {
        const qsizetype fin = b.indexOf("\r\n\r\n");
        if (fin < 0)
            return;
        const QList<QByteArray> lineas = b.left(fin).split('\n');
        const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
        Recibida r;
        r.metodo = primera.value(0);
        r.ruta = QString::fromUtf8(primera.value(1));
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const QByteArray l = lineas.at(i).trimmed();
            const int dp = l.indexOf(':');
            if (dp > 0)
                r.cabeceras.append(qMakePair(QByteArray(l.left(dp).trimmed()), QByteArray(l.mid(dp + 1).trimmed())));
        }
        qsizetype consumido = fin + 4;
        if (r.cabecera("Transfer-Encoding").toLower().contains("chunked")) {
            QByteArray cuerpo;
            qsizetype p = consumido;
            for (;;) {
                // Each chunk is a hexadecimal size, a line end, the data and a line end. For "5",
                // "hello" and a closing "0", p starts at 0 and eol is 1, so the data begins at 3
                // and the next p is 10; there eol is 11 and the body ends at 15.
                const qsizetype eol = b.indexOf("\r\n", p);
                if (eol < 0)
                    return; // wait for more
                bool ok = false;
                const qsizetype n = b.mid(p, eol - p).split(';').value(0).trimmed().toLongLong(&ok, 16);
                if (!ok)
                    return;
                if (b.size() < eol + 2 + n + 2)
                    return;
                if (n == 0) {
                    consumido = eol + 4; // no trailers
                    break;
                }
                cuerpo += b.mid(eol + 2, n);
                p = eol + 2 + n + 2;
            }
            r.cuerpo = cuerpo;
        } else {
            // Without the header the length is 0, so a plain GET is complete as soon as its
            // headers are.
            const qsizetype largo = r.cabecera("Content-Length").toLongLong();
            if (b.size() < consumido + largo)
                return; // wait for the rest of the body
            r.cuerpo = b.mid(consumido, largo);
            consumido += largo;
        }
        // Taken out before answering, so what is left starts at the next request.
        b.remove(0, consumido);
        r.partes = partesDe(r.cabecera("Content-Type"), r.cuerpo);
        atender(s, std::move(r));
        // The answer may have dropped the connection: abort() emits disconnected at once, and the
        // handler removes this entry, leaving b referring to nothing.
        if (!buffers_.contains(s))
            return;
    }
}

Guion ServidorPrueba::guionPara(const Recibida& r)
{
    const QByteArray exacta = r.metodo + ' ' + r.ruta.toUtf8();
    const QByteArray sinConsulta = r.metodo + ' ' + r.ruta.section(QLatin1Char('?'), 0, 0).toUtf8();
    for (const QByteArray& clave : {exacta, sinConsulta}) {
        auto it = guiones_.find(clave);
        if (it == guiones_.end() || it->isEmpty())
            continue;
        // Takes from the queue only while another answer remains behind, so the last one is
        // repeated.
        return it->size() > 1 ? it->takeFirst() : it->first();
    }
    if (resto_)
        return *resto_;
    Json cuerpo = Json::object();
    cuerpo["ok"] = false;
    cuerpo["error"] = json::s(QStringLiteral("ServidorPrueba: sin guion para %1 %2")
                                  .arg(QString::fromUtf8(r.metodo), r.ruta));
    return Guion::json(cuerpo, 404);
}

void ServidorPrueba::atender(QTcpSocket* s, Recibida r)
{
    // The script is chosen before the signal, so a slot that changes scripts affects later
    // requests only. The request is recorded by then, but not yet held or answered.
    const Guion g = guionPara(r);
    const bool cerrar = r.cabecera("Connection").toLower() == "close";
    recibidas_.append(r);
    Q_EMIT recibida(recibidas_.last());
    if (g.retener)
        retenidas_.append({QPointer<QTcpSocket>(s), g, cerrar});
    else
        seguir(s, g, cerrar);
}

void ServidorPrueba::seguir(QPointer<QTcpSocket> s, Guion g, bool cerrar)
{
    if (!s)
        return;
    // The order decides: a cut wins over hanging, and both win over any delay.
    if (g.cortar) {
        s->abort();
        return;
    }
    if (g.nuncaResponde)
        return;
    if (g.retrasoMs > 0)
        QTimer::singleShot(g.retrasoMs, this, [this, s, g, cerrar] { contestar(s, g, cerrar); });
    else
        contestar(s, g, cerrar);
}

void ServidorPrueba::contestar(QPointer<QTcpSocket> s, Guion g, bool cerrar)
{
    if (!s || s->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray cabeza = "HTTP/1.1 " + QByteArray::number(g.estado) + ' ' + razon(g.estado) + "\r\n";
    cabeza += "Content-Length: " + QByteArray::number(g.cuerpo.size()) + "\r\n";
    for (const auto& [n, v] : g.cabeceras)
        cabeza += n + ": " + v + "\r\n";
    cabeza += cerrar ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    // Captures by value because it may run after this function returns, and checks the socket
    // again since the client can leave during the pause.
    auto resto = [s, g, cerrar] {
        if (!s || s->state() != QAbstractSocket::ConnectedState)
            return;
        s->write(g.cuerpo);
        if (cerrar)
            s->disconnectFromHost();
    };
    s->write(cabeza);
    if (g.pausaCuerpoMs > 0) {
        // Pushes the headers out now, so the client has them while it waits for the body.
        s->flush();
        QTimer::singleShot(g.pausaCuerpoMs, this, resto);
    } else {
        resto();
    }
}
