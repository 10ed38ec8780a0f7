/*
 * Colours source text by matching all of a language's rules as one PCRE2 expression and reading
 * the role from the group that took part. The search yields only the coloured stretches, as
 * positions in UTF-16 units. These are then filled out with the plain text between them, so that
 * the segments joined together give back the input, and can be cut into lines for display.
 * Compiled expressions are cached per language.
 */
#include "widgets/resaltado.h"

#include "widgets/reglas_codigo.h"

// Has to be defined before the header, which picks its function names by it. 16 matches QString's
// units, so texts and patterns are passed without conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QHash>
#include <memory>

EstiloToken estiloDe(Papel papel)
{
    switch (papel) {
    case Papel::Comentario: return {QColor::fromRgba(0xFF75715E)};
    case Papel::Cadena: return {QColor::fromRgba(0xFFE6DB74)};
    case Papel::Numero: return {QColor::fromRgba(0xFFAE81FF)};
    case Papel::Clave: return {QColor::fromRgba(0xFFF92672)};
    case Papel::Funcion: return {QColor::fromRgba(0xFFA6E22E)};
    case Papel::Titulo: return {QColor::fromRgba(0xFFA6E22E), false, true};
    case Papel::Tipo: return {QColor::fromRgba(0xFF66D9EF), true, false};
    case Papel::Variable: return {QColor::fromRgba(0xFFF8F8F2)};
    case Papel::Acento: return {QColor::fromRgba(0xFFFD971F)};
    case Papel::Fuerte: return {QColor::fromRgba(0xFFFD971F), false, true};
    }
    // Reached only by a value outside the cases above; it gets the same colour as Variable.
    return {QColor::fromRgba(0xFFF8F8F2)};
}

namespace {

struct LiberarCodigo {
    void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};

// One language's rules as a single expression: capturing group i is rule i.
struct Compilada {
    std::unique_ptr<pcre2_code, LiberarCodigo> codigo;
    // Group 0 is the whole match, so group i has its role at papeles[i - 1].
    std::vector<Papel> papeles;
    // Stays false where JIT compilation is not available or fails; the interpreter then does the
    // matching.
    bool jit = false;
};

Compilada compilar(const QString& lenguaje, const QList<Regla>& reglas)
{
    QString patron;
    Compilada c;
    for (const Regla& r : reglas) {
        if (!patron.isEmpty())
            patron += u'|';
        // Two rules A and B become (A)|(B). Pattern and role are added together to keep the
        // numbering in step; a capturing group inside a rule would shift every role after it.
        patron += u'(' + r.patron + u')';
        c.papeles.push_back(r.papel);
    }
    // Code units, not code points: a lone surrogate in a file must not stop the colouring.
    // Lines end at CR, LF or CR LF, as "^", "$" and "." expect.
    uint32_t opciones = PCRE2_MULTILINE;
    if (lenguaje == u"sql")
        opciones |= PCRE2_CASELESS;
    std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> contexto(
        pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
    pcre2_set_newline(contexto.get(), PCRE2_NEWLINE_ANYCRLF);
    int error = 0;
    PCRE2_SIZE donde = 0;
    c.codigo.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(patron.utf16()), PCRE2_SIZE(patron.size()),
                                 opciones, &error, &donde, contexto.get()));
    Q_ASSERT_X(c.codigo, "compilar", "a colouring rule does not compile");
    if (c.codigo)
        c.jit = pcre2_jit_compile(c.codigo.get(), PCRE2_JIT_COMPLETE) == 0;
    return c;
}

// Compiled on a language's first colouring and kept for the whole run.
const Compilada* compiladaDe(const QString& lenguaje)
{
    // Held through shared pointers, so the address handed out stays good when the table grows. A
    // language without rules, or whose expression fails, gives null and is not stored.
    static QHash<QString, std::shared_ptr<const Compilada>> compiladas;
    if (auto it = compiladas.constFind(lenguaje); it != compiladas.cend())
        return it->get();
    const auto& tabla = reglasCodigo();
    const auto reglas = tabla.constFind(lenguaje);
    if (reglas == tabla.cend())
        return nullptr;
    auto c = std::make_shared<const Compilada>(compilar(lenguaje, *reglas));
    if (!c->codigo)
        return nullptr;
    compiladas.insert(lenguaje, c);
    return c.get();
}

struct LiberarDatos {
    void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};
struct LiberarContexto {
    void operator()(pcre2_match_context* c) const { pcre2_match_context_free(c); }
};
struct LiberarPila {
    void operator()(pcre2_jit_stack* p) const { pcre2_jit_stack_free(p); }
};

// A long string or template literal repeats a group once per character; the default 32 KB of
// JIT stack is not enough for a few thousand of them.
struct Busqueda {
    std::unique_ptr<pcre2_match_context, LiberarContexto> contexto{pcre2_match_context_create(nullptr)};
    std::unique_ptr<pcre2_jit_stack, LiberarPila> pila{pcre2_jit_stack_create(32 * 1024, 64 * 1024 * 1024, nullptr)};
    // With a null callback, PCRE2 takes the last argument as the stack itself. The stack starts at
    // 32 KB and may grow to 64 MB.
    Busqueda() { pcre2_jit_stack_assign(contexto.get(), nullptr, pila.get()); }
};

} // namespace

bool tieneReglas(const QString& lenguaje) { return reglasCodigo().contains(lenguaje); }

std::vector<Tramo> tramos(QStringView texto, const QString& lenguaje)
{
    std::vector<Tramo> salida;
    const Compilada* c = texto.isEmpty() ? nullptr : compiladaDe(lenguaje);
    if (!c)
        return salida;
    // One JIT stack serves all calls and cannot be used by two matches at once, so calls must not
    // overlap on different threads.
    static Busqueda busqueda;
    std::unique_ptr<pcre2_match_data, LiberarDatos> datos(pcre2_match_data_create_from_pattern(c->codigo.get(), nullptr));
    const auto sujeto = reinterpret_cast<PCRE2_SPTR>(texto.utf16());
    const auto largo = PCRE2_SIZE(texto.size());
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(datos.get());
    const auto grupos = c->papeles.size();
    PCRE2_SIZE desde = 0;
    while (desde < largo) {
        // Without JIT, an error code other than "no match" is put in its place, so that the
        // interpreter below runs.
        int rc = c->jit ? pcre2_jit_match(c->codigo.get(), sujeto, largo, desde, 0, datos.get(), busqueda.contexto.get())
                        : PCRE2_ERROR_JIT_BADOPTION;
        // Past what the JIT stack holds, the interpreter keeps its frames on the heap.
        if (rc < 0 && rc != PCRE2_ERROR_NOMATCH)
            rc = pcre2_match(c->codigo.get(), sujeto, largo, desde, PCRE2_NO_JIT, datos.get(), nullptr);
        if (rc < 0)
            break; // no more matches, or one too costly to find: the rest stays plain
        const PCRE2_SIZE inicio = ov[0];
        const PCRE2_SIZE fin = ov[1];
        // An empty match would leave the search in the same place for ever, so it moves on one
        // unit.
        if (fin <= inicio) {
            desde = inicio + 1;
            continue;
        }
        // Finds the group that took part: rc is the highest group set plus one, and earlier groups
        // that did not match are unset. If rule 3 matched, rc is 4, groups 1 and 2 are unset, g
        // stops at 3 and the role is papeles[2].
        std::size_t g = 1;
        while (g <= grupos && (g >= std::size_t(rc) || ov[2 * g] == PCRE2_UNSET))
            ++g;
        if (g <= grupos)
            salida.push_back({qsizetype(inicio), qsizetype(fin - inicio), c->papeles[g - 1]});
        // The next search gets the whole text and a starting offset, not a cut text, so "^" and
        // "\b" still see what comes before.
        desde = fin;
    }
    return salida;
}

QList<Segmento> resaltar(const QString& texto, const QString& lenguaje)
{
    // A language without rules or a text over the limit comes back whole, as one plain segment.
    if (!tieneReglas(lenguaje) || texto.size() > maxResaltarVisor)
        return {Segmento{texto, std::nullopt}};
    const std::vector<Tramo> coloreados = tramos(texto, lenguaje);
    QList<Segmento> salida;
    // At most one plain piece before each stretch and one after the last.
    salida.reserve(qsizetype(2 * coloreados.size() + 1));
    qsizetype hecho = 0;
    // The stretches come in order and do not overlap. For "x = 1" with a number at 4, this adds "x
    // = " plain and then "1" with its role.
    for (const Tramo& t : coloreados) {
        if (t.inicio > hecho)
            salida.append({texto.mid(hecho, t.inicio - hecho), std::nullopt});
        salida.append({texto.mid(t.inicio, t.largo), t.papel});
        hecho = t.inicio + t.largo;
    }
    if (hecho < texto.size())
        salida.append({texto.mid(hecho), std::nullopt});
    return salida;
}

// Starts with one line, so an empty list gives one empty line, and a text ending in a line feed
// gives an empty last line. A segment that spans lines is cut at each line feed and every piece
// keeps its role; empty pieces are dropped, so a blank line has no segments.
QList<LineaCodigo> porLineas(const QList<Segmento>& segmentos)
{
    QList<LineaCodigo> lineas(1);
    for (const Segmento& s : segmentos) {
        const auto trozos = QStringView(s.texto).split(u'\n');
        for (qsizetype i = 0; i < trozos.size(); ++i) {
            if (i > 0)
                lineas.append(LineaCodigo());
            if (!trozos[i].isEmpty())
                lineas.last().append({trozos[i].toString(), s.papel});
        }
    }
    return lineas;
}
