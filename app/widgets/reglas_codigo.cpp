/*
 * Builds, for each language key, the ordered list of patterns and roles that the colouring joins
 * into one expression. The order within a list is its precedence when two rules match at the same
 * place. Since matching goes on after the end of each match, the words inside a comment or a
 * string are not looked at again. The rules may not contain capturing groups, because the
 * colouring finds the rule by its group number.
 */
#include "widgets/reglas_codigo.h"

#include <QRegularExpression>

// The list is trimmed first: a blank at either end would leave an empty alternative, which matches
// nothing at a word's edge. The words go in unescaped, so they must hold no pattern characters. A
// word may come before a longer one that it begins: on "include_once", "include" fails at the
// closing \b and the longer word is tried.
QString palabras(const QString& lista)
{
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    return QStringLiteral("\\b(?:") + lista.trimmed().split(blancos).join(u'|') + QStringLiteral(")\\b");
}

namespace {

using P = Papel;

Regla r(const char* patron, Papel papel) { return {QString::fromUtf8(patron), papel}; }

// Patterns shared by several languages.
const char* const bloque = R"re(/\*[\s\S]*?\*/)re";
const char* const linea = R"re(//[^\n]*)re";
const char* const almohadilla = R"re(#[^\n]*)re";
const char* const marcado = R"re(<!--[\s\S]*?-->)re";
// A backslash takes the next character with it, so an escaped quote does not close the string. A
// line feed ends the attempt, so an unpaired quote does not colour the lines after it.
const char* const dobles = R"re("(?:[^"\\\n]|\\.)*")re";
const char* const simples = R"re('(?:[^'\\\n]|\\.)*')re";
// Runs over several lines and stops at the first closing triple.
const char* const tripleDobles = R"re("""[\s\S]*?""")re";
const char* const tripleSimples = R"re('''[\s\S]*?''')re";
// Takes "0x1F" or "1.5e-3" whole. The closing \b rejects "12px", where a letter follows the
// digits.
const char* const numero = R"re(\b(?:0[xX][0-9a-fA-F]+|\d+(?:\.\d+)?(?:[eE][+-]?\d+)?)\b)re";
// The parenthesis is only looked at, not taken. Keyword lists come before this rule, or "if ("
// would be coloured as a call.
const char* const llamada = R"re(\b[A-Za-z_][A-Za-z0-9_]*(?=\s*\())re";
// Comes after the calls, so "Foo(" is a call and a bare "Foo" a type.
const char* const mayuscula = R"re(\b[A-Z][A-Za-z0-9_]*\b)re";
// Takes the opening of a tag with its name, or its closing bracket, but not what lies between, so
// that attributes and their values meet their own rules.
const char* const etiqueta = R"re(</?[A-Za-z][\w:.-]*|/?>)re";
const char* const atributo = R"re(\b[\w:@.-]+(?==))re";
const char* const anotacion = R"re(@[A-Za-z]+)re";

Regla lista(const char* palabrasLista, Papel papel) { return {palabras(QString::fromUtf8(palabrasLista)), papel}; }

QHash<QString, QList<Regla>> construir()
{
    QHash<QString, QList<Regla>> t;

    // "#[" opens an attribute in PHP, so the "#" comment rule leaves it out. A variable matches
    // from its "$", so "$class" is taken whole and its name is not read as a keyword.
    t.insert(QStringLiteral("php"), {
        r(marcado, P::Comentario), r(bloque, P::Comentario), r(linea, P::Comentario),
        r(R"re(#(?!\[)[^\n]*)re", P::Comentario),
        r(dobles, P::Cadena), r(simples, P::Cadena),
        r(R"re(\$[A-Za-z_][A-Za-z0-9_]*)re", P::Variable),
        r(R"re(<\?php|\?>|@[a-z]+)re", P::Clave),
        r(etiqueta, P::Clave), r(atributo, P::Funcion), r(numero, P::Numero),
        lista("true false null TRUE FALSE NULL", P::Numero),
        lista("abstract and array as break callable case catch class clone const continue declare default do "
              "echo else elseif empty enum extends final finally fn for foreach function global goto if "
              "implements include include_once instanceof insteadof interface isset list match namespace new "
              "or print private protected public readonly require require_once return static switch throw "
              "trait try unset use var while xor yield self parent",
              P::Clave),
        r(llamada, P::Funcion), r(mayuscula, P::Tipo),
    });

    // The template literal's class lets line feeds through, unlike the quoted strings, and colours
    // any "${...}" inside as part of the string. The constants come before the capitalised names,
    // or "NaN" would be a type.
    t.insert(QStringLiteral("js"), {
        r(bloque, P::Comentario), r(linea, P::Comentario),
        r(dobles, P::Cadena), r(simples, P::Cadena),
        r(R"re(`(?:[^`\\]|\\.)*`)re", P::Cadena),
        r(numero, P::Numero),
        lista("true false null undefined NaN Infinity this", P::Numero),
        lista("async await break case catch class const continue debugger default delete do else export "
              "extends finally for from function get if import in instanceof let new of return set static "
              "super switch throw try typeof var void while with yield type interface enum implements "
              "private public protected readonly",
              P::Clave),
        r(llamada, P::Funcion), r(mayuscula, P::Tipo),
    });

    // The triple quotes must come before the plain ones: otherwise the first two quotes of a
    // triple would match as an empty string.
    t.insert(QStringLiteral("dart"), {
        r(tripleDobles, P::Cadena), r(tripleSimples, P::Cadena),
        r(bloque, P::Comentario), r(linea, P::Comentario),
        r(dobles, P::Cadena), r(simples, P::Cadena),
        r(numero, P::Numero),
        lista("true false null this super", P::Numero),
        r(anotacion, P::Clave),
        lista("abstract as assert async await base break case catch class const continue covariant default "
              "deferred do dynamic else enum export extends extension external factory final finally for get "
              "hide if implements import in interface is late library mixin new on operator part required "
              "rethrow return sealed set show static switch sync throw try typedef var void when while with "
              "yield",
              P::Clave),
        r(llamada, P::Funcion), r(mayuscula, P::Tipo),
    });

    // One word list joins the keywords of several C-like languages, so "func", "val" or
    // "synchronized" is coloured whichever of them the text is in.
    t.insert(QStringLiteral("c"), {
        r(bloque, P::Comentario), r(linea, P::Comentario),
        r(dobles, P::Cadena), r(simples, P::Cadena),
        r(numero, P::Numero),
        lista("true false null nil this self super", P::Numero),
        r(anotacion, P::Clave),
        lista("abstract boolean break byte case catch char class const continue default defer do double else "
              "enum extends final finally float for fun func go goto guard if implements import in instanceof "
              "int interface internal is let long namespace new object open override package private "
              "protected public return short static struct switch synchronized throw throws try typealias val "
              "var void volatile when while",
              P::Clave),
        r(llamada, P::Funcion), r(mayuscula, P::Tipo),
    });

    // Triple quotes go first here too. A decorator is taken with its dots, so "@app.route" is one
    // piece, and "True" is listed before the capitalised names so as not to become a type.
    t.insert(QStringLiteral("py"), {
        r(tripleDobles, P::Cadena), r(tripleSimples, P::Cadena),
        r(almohadilla, P::Comentario),
        r(dobles, P::Cadena), r(simples, P::Cadena),
        r(numero, P::Numero),
        lista("True False None self", P::Numero),
        r(R"re(@[A-Za-z_.]+)re", P::Funcion),
        lista("and as assert async await break class continue def del elif else except finally for from "
              "global if import in is lambda nonlocal not or pass raise return try while with yield",
              P::Clave),
        r(llamada, P::Funcion), r(mayuscula, P::Tipo),
    });

    // Keys and text values both start at a quote, so the key rule goes first: it needs a colon
    // after the string, and without one the plain string rule takes it. The minus stands before \b
    // because there is no word boundary between a blank and a minus.
    t.insert(QStringLiteral("json"), {
        r(R"re("(?:[^"\\\n]|\\.)*"(?=\s*:))re", P::Clave),
        r(dobles, P::Cadena),
        r(R"re(-?\b(?:0[xX][0-9a-fA-F]+|\d+(?:\.\d+)?(?:[eE][+-]?\d+)?)\b)re", P::Numero),
        lista("true false null", P::Numero),
    });

    // A property name needs a single colon after it, so the name before "::" is not taken. The
    // unit is optional and part of the number: "12px", "50%" and "0" each match whole.
    t.insert(QStringLiteral("css"), {
        r(bloque, P::Comentario),
        r(dobles, P::Cadena), r(simples, P::Cadena),
        r(R"re(@[\w-]+)re", P::Clave),
        r(R"re(#[0-9a-fA-F]{3,8}\b)re", P::Numero),
        r(R"re(-?\b\d+(?:\.\d+)?(?:px|em|rem|%|vh|vw|vmin|vmax|s|ms|deg|fr|ch|pt)?)re", P::Numero),
        r(R"re([\w-]+(?=\s*:[^:]))re", P::Tipo),
        r(R"re(!important)re", P::Clave),
    });

    t.insert(QStringLiteral("html"), {
        r(marcado, P::Comentario),
        r(dobles, P::Cadena), r(simples, P::Cadena),
        r(etiqueta, P::Clave), r(atributo, P::Funcion),
        r(R"re(&[a-zA-Z#0-9]+;)re", P::Numero),
    });

    // "^" means the start of any line here, as the expression is compiled in multiline mode. A
    // heading takes its whole line, bold text included, while the list rule takes just the marker
    // and the blanks around it.
    t.insert(QStringLiteral("md"), {
        r(R"re(^#{1,6}[^\n]*)re", P::Titulo),
        r(R"re(```[\s\S]*?```)re", P::Cadena),
        r(R"re(`[^`\n]+`)re", P::Cadena),
        r(R"re(\*\*[^*\n]+\*\*)re", P::Fuerte),
        r(R"re(\[[^\]\n]*\]\([^)\n]*\))re", P::Tipo),
        r(R"re(^\s*(?:[-*+]|\d+\.)\s)re", P::Clave),
    });

    t.insert(QStringLiteral("yaml"), {
        r(almohadilla, P::Comentario),
        r(R"re(^[ \t-]*[\w.\-/"]+(?=\s*:(?:\s|$)))re", P::Clave),
        r(dobles, P::Cadena), r(simples, P::Cadena),
        r(numero, P::Numero),
        lista("true false null yes no on off", P::Numero),
    });

    // The words are in lower case only: compilar() makes this one language ignore case, so
    // "SELECT" matches too.
    t.insert(QStringLiteral("sql"), {
        r(R"re(--[^\n]*)re", P::Comentario), r(bloque, P::Comentario),
        r(simples, P::Cadena), r(dobles, P::Cadena),
        r(numero, P::Numero),
        lista("select from where insert into values update set delete create table drop alter add index primary "
              "key foreign references not null default and or join left right inner outer on group by order "
              "having limit offset as distinct union all case when then else end exists in is like between "
              "engine unique",
              P::Clave),
    });

    // Strings go before variables, so "$HOME" inside quotes keeps the string's colour. The braces
    // are optional: "$HOME" and "${HOME}" are both taken whole.
    t.insert(QStringLiteral("sh"), {
        r(almohadilla, P::Comentario),
        r(dobles, P::Cadena), r(simples, P::Cadena),
        r(R"re(\$\{?[A-Za-z_][A-Za-z0-9_]*\}?)re", P::Acento),
        lista("if then else elif fi for while do done case esac function in return export local echo exit "
              "source sudo",
              P::Clave),
        r(numero, P::Numero),
    });

    return t;
}

} // namespace

// The table is not changed after it is built and lives to the end of the run, so callers may keep
// references into it.
const QHash<QString, QList<Regla>>& reglasCodigo()
{
    static const QHash<QString, QList<Regla>> tabla = construir();
    return tabla;
}
