/*
 * Builds small PDF and ZIP files in memory, byte by byte, from the demonstration's records. A
 * request path picks a record out of the answers, the record becomes lines of text, and those
 * lines are laid on a one-page PDF whose index of offsets is computed as it is written. The ZIP
 * writer stands apart and stores the files it is given uncompressed. Amounts are worded by one
 * function, for documents and for plain figures alike. Nothing carries over between calls except
 * constant tables and patterns.
 */
#include "demo/ficheros.h"

#include <array>
#include <cmath>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include "fechas.h"


// Names at file scope of one folder share a unity batch: these live in a namespace of their own.
namespace demo::ficheros {

// A text in the Windows Latin-1 page the standard PDF fonts read, with the characters that close or
// escape a PDF string escaped.
QByteArray cadenaPdf(const QString& texto)
{
    QByteArray r;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        // Stays '?' for a character the page lacks; 0x7f to 0x9f are left out below because
        // Windows-1252 differs from Unicode there.
        char b = '?';
        if (u == u'€')
            b = char(0x80);
        else if (u == u'–')
            b = char(0x96);
        else if (u == u'—')
            b = char(0x97);
        else if (u == u'’')
            b = char(0x92);
        else if (u >= 0x20 && u < 0x100 && !(u >= 0x7f && u < 0xa0))
            b = char(u);
        if (b == '(' || b == ')' || b == '\\')
            r += '\\';
        r += b;
    }
    return r;
}

// The CRC-32 that ZIP entries carry, taken a byte at a time through a table built on the first
// call. Empty data gives 0.
quint32 crc32(const QByteArray& datos)
{
    static const std::array<quint32, 256> tabla = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char b : datos)
        c = tabla[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends the low byte first, as ZIP requires on every machine: 0x0403 is written 03 04.
void dos(QByteArray& r, quint16 v)
{
    r += char(v & 0xFF);
    r += char(v >> 8);
}

// Low half first, so 0x04034b50 comes out as 50 4b 03 04, the "PK" that opens an entry.
void cuatro(QByteArray& r, quint32 v)
{
    dos(r, quint16(v & 0xFFFF));
    dos(r, quint16(v >> 16));
}

// The day a record's date names, as the documents write it.
QString diaEnDocumento(const Json& e, std::string_view clave)
{
    const QString texto = json::texto(e, clave);
    // A full moment is turned to local time first, since near midnight its day may differ from the
    // written one. Otherwise the first ten characters are tried as yyyy-MM-dd, and an unreadable
    // date gives an empty text, which makes callers drop the line.
    const std::optional<QDateTime> f = leerFecha(texto);
    const QDate dia = f ? f->toLocalTime().date() : QDate::fromString(texto.left(10), Qt::ISODate);
    return dia.isValid() ? dia.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The first entry of the list `lista` of the answer `ruta` whose `clave` is `valor`.
const Json* registroCon(const Json& datos, const char* ruta, const char* lista, const char* clave, qint64 valor)
{
    for (const Json& e : json::lista(json::en(datos, ruta), lista))
        if (json::entero(e, clave) == valor)
            return &e;
    return nullptr;
}

QByteArray pdfDeTicket(const Json& t)
{
    QStringList lineas{json::texto(t, "proveedor")};
    if (const QString nif = json::texto(t, "nif"); !nif.isEmpty())
        lineas << QStringLiteral("NIF: ") + nif;
    if (const QString dia = diaEnDocumento(t, "fecha"); !dia.isEmpty())
        lineas << QStringLiteral("Fecha: ") + dia;
    if (const QString concepto = json::texto(t, "concepto"); !concepto.isEmpty())
        lineas << concepto;
    // An empty line still moves the text down, which separates the details from the amounts.
    lineas << QString();
    if (const std::optional<double> base = json::numero(t, "base"))
        lineas << QStringLiteral("Base imponible: ") + demo::importeEnFichero(*base, true);
    if (const std::optional<double> iva = json::numero(t, "iva"))
        lineas << QStringLiteral("IVA (%1 %): ").arg(json::comoTexto(json::en(t, "iva_tipo"))) + demo::importeEnFichero(*iva, true);
    if (const std::optional<double> total = json::numero(t, "total"))
        lineas << QStringLiteral("Total: ") + demo::importeEnFichero(*total, true);
    return demo::pdfDeLineas(lineas);
}

// Unlike a ticket's amounts, a missing amount here is still printed, as 0,00 €. The concept joins
// the id and the client: id 12 and client Ana give "KV-12 Ana".
QByteArray pdfDeJustificante(const Json& p)
{
    QStringList lineas{QStringLiteral("Transferencia emitida")};
    if (const QString dia = diaEnDocumento(p, "justificante_at"); !dia.isEmpty())
        lineas << QStringLiteral("Fecha: ") + dia;
    lineas << QStringLiteral("Importe: ") + demo::importeEnFichero(json::numero(p, "importe").value_or(0), true);
    QString concepto = QStringLiteral("KV-") + json::comoTexto(json::en(p, "id"));
    if (const QString cliente = json::texto(p, "cliente"); !cliente.isEmpty())
        concepto += u' ' + cliente;
    lineas << QStringLiteral("Concepto: ") + concepto;
    return demo::pdfDeLineas(lineas);
}

} // namespace demo::ficheros

namespace demo {

QByteArray pdfDeLineas(const QStringList& lineas)
{
    using namespace ficheros;
    // Starts near the top of an A4 page in points, 18 between lines. Lines are neither wrapped nor
    // carried to another page: the 44th sits at 790 - 43 × 18 = 16, the last above the lower edge.
    QByteArray contenido = "BT\n/F2 14 Tf 50 790 Td 18 TL\n";
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        // Only the first line keeps the bold 14-point heading font.
        if (i == 1)
            contenido += "/F1 11 Tf\n";
        contenido += '(' + cadenaPdf(lineas[i]) + ") Tj T*\n";
    }
    contenido += "ET\n";
    // An object's number is its place here plus one, and references such as "6 0 R" rely on it, so
    // reordering or inserting means renumbering them.
    const QList<QByteArray> objetos{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R /F2 5 0 R >> >> /Contents 6 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(contenido.size()) + " >>\nstream\n" + contenido + "endstream",
    };
    QByteArray r = "%PDF-1.4\n";
    QList<qsizetype> posiciones;
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        // Taken before the object is appended, because the xref table needs the offset of its
        // first byte.
        posiciones << r.size();
        r += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = r.size();
    // Each xref entry must be exactly 20 bytes, including the space before the newline. Entry 0 is
    // the obligatory free one, hence the size of one more than the objects.
    r += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype p : std::as_const(posiciones))
        r += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    r += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return r;
}

// Sizes and offsets are written in 32 bits and the entry count and name lengths in 16, with no
// ZIP64 records, so archives must stay within those limits.
QByteArray zipDe(const QList<std::pair<QString, QByteArray>>& archivos)
{
    using namespace ficheros;
    // What the local header and the directory both say of an entry: names in UTF-8, stored, every entry
    // dated 1 January 2026 at midnight (the demonstration's files are made when asked), its checksum,
    // sizes and the name's length.
    const auto comunes = [](QByteArray& r, quint32 crc, quint32 tamano, quint16 nombre) {
        dos(r, 0x0800);
        dos(r, 0);
        dos(r, 0);
        // Year since 1980, month and day packed as 7, 4 and 5 bits: 46, 1 and 1 give 0x5C21.
        dos(r, ((2026 - 1980) << 9) | (1 << 5) | 1);
        cuatro(r, crc);
        // Compressed and original size, equal because entries are stored.
        cuatro(r, tamano);
        cuatro(r, tamano);
        dos(r, nombre);
        dos(r, 0);
    };
    QByteArray r;
    QByteArray central;
    for (const auto& [nombre, datos] : archivos) {
        const QByteArray n = nombre.toUtf8();
        const quint32 crc = crc32(datos);
        // Read before the local header is written; the directory entry points back to it.
        const quint32 desde = quint32(r.size());
        cuatro(r, 0x04034b50);
        dos(r, 20);
        comunes(r, crc, quint32(datos.size()), quint16(n.size()));
        r += n;
        r += datos;
        cuatro(central, 0x02014b50);
        dos(central, 20);
        dos(central, 20);
        comunes(central, crc, quint32(datos.size()), quint16(n.size()));
        // No comment, disk 0, no attributes, and where the entry's local header starts.
        dos(central, 0);
        dos(central, 0);
        dos(central, 0);
        cuatro(central, 0);
        cuatro(central, desde);
        central += n;
    }
    const quint32 inicioCentral = quint32(r.size());
    r += central;
    // The closing record, by which readers find the directory: its entry count appears twice (this
    // disk and in total), then its size and start.
    cuatro(r, 0x06054b50);
    dos(r, 0);
    dos(r, 0);
    dos(r, quint16(archivos.size()));
    dos(r, quint16(archivos.size()));
    cuatro(r, quint32(central.size()));
    cuatro(r, inicioCentral);
    dos(r, 0);
    return r;
}

// Gives nothing when the path has neither form, no record matches, or the ticket is not marked as
// having a PDF. The patterns are anchored, so a path with a query does not match.
std::optional<QByteArray> pdfDeRegistro(const Json& datos, const QString& ruta)
{
    using namespace ficheros;
    static const QRegularExpression ticket(QStringLiteral("^/negocio/tickets/(\\d+)/archivo$"));
    static const QRegularExpression archivo(QStringLiteral("^/archivos/(\\d+)$"));
    if (const auto m = ticket.match(ruta); m.hasMatch()) {
        const Json* t = registroCon(datos, "/negocio/tickets", "tickets", "id", m.captured(1).toLongLong());
        if (t && json::verdad(*t, "pdf"))
            return pdfDeTicket(*t);
        return std::nullopt;
    }
    // The number in the path is matched against the payment's "justificante_id", not its own id.
    if (const auto m = archivo.match(ruta); m.hasMatch())
        if (const Json* p = registroCon(datos, "/pagos", "pagos", "justificante_id", m.captured(1).toLongLong()))
            return pdfDeJustificante(*p);
    return std::nullopt;
}

QString importeEnFichero(double importe, bool conMoneda)
{
    // The sign is left out until the end so that grouping counts digits only. Dots go in from
    // right to left, keeping earlier positions valid: 1234567.5 becomes 1.234.567,50, and 123456
    // gets no leading dot.
    QString cifra = QString::number(std::fabs(importe), 'f', 2);
    const qsizetype punto = cifra.indexOf(u'.');
    cifra[punto] = u',';
    // A document groups thousands; a sheet leaves them bare so that a spreadsheet reads the number.
    if (conMoneda)
        for (qsizetype i = punto - 3; i > 0; i -= 3)
            cifra.insert(i, u'.');
    // An amount that rounds to zero cents takes no minus: -0.004 reads 0,00.
    if (importe < 0 && std::round(importe * 100) != 0)
        cifra.prepend(u'-');
    return conMoneda ? cifra + QStringLiteral(" €") : cifra;
}

} // namespace demo
