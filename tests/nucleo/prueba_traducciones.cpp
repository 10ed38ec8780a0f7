#include <QtTest>

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <map>

// Every Spanish text of the program must read in Catalan and English. This test reads the sources
// under app/ and runner/ and the dictionaries under assets/idioma/, and names each text that would
// show in Spanish:
//   - a text given to the language layer, or kept to be shown later (a message, a label in a table),
//     without its Catalan or English entry;
//   - a Spanish text handed to a control (setText, setToolTip, a QLabel, Literal, a notification...)
//     without passing through the layer;
//   - a sentence glued from translated pieces (t("De") + ... + t("a")), which no language but Spanish
//     can put in order: it is written as one template with gaps;
//   - a value compared in the code (nota == "rápida") whose key is read straight into the layer in
//     the same function (Cifra(…, json::texto(v, "nota"))): the layer will be asked for that value.
// Only literals are read: server data and what the user types are never literals, so they are never
// named. A literal that is not a program text (a key, a path, a name, a log line) is told apart by
// where it goes and by its shape; a line may also say so itself with the comment "// sin traducir".

namespace coberturaIdioma {

const QString kMarcaSinTraducir = QStringLiteral("sin traducir");

// Names stay as they are in every language: the brand, the assistants, the languages in their own
// tongue, the platform.
const QStringList kNombres = {
    QStringLiteral("Korvela"), QStringLiteral("Orsen"), QStringLiteral("Tavi"), QStringLiteral("Castellano"),
    QStringLiteral("Català"), QStringLiteral("English"), QStringLiteral("Windows"), QStringLiteral("Qt"),
    QStringLiteral("Google Calendar"),
};

// Folders whose literals are not program texts.
const std::map<QString, QString> kCarpetasAparte = {
    {QStringLiteral("app/demo/"), QStringLiteral("stands in the server's place: its texts are server data, or name the data set's faults for the checks")},
    {QStringLiteral("runner/windows/prueba_wine/"), QStringLiteral("drives the Windows program's checks and reports to CI, never to a user")},
};

// Sources whose literals are not program texts.
const std::map<QString, QString> kFuentesAparte = {
    {QStringLiteral("app/fechas.cpp"), QStringLiteral("writes dates in each language itself")},
    {QStringLiteral("app/widgets/reglas_codigo.cpp"), QStringLiteral("keywords of programming languages")},
};

bool aparte(const QString& relativa)
{
    return kFuentesAparte.count(relativa)
        || std::any_of(kCarpetasAparte.begin(), kCarpetasAparte.end(),
                       [&](const auto& c) { return relativa.startsWith(c.first); });
}

enum class Tipo { Nombre, Cadena, Caracter, Numero, Signo };

struct Pieza {
    Tipo tipo;
    QString texto;
    int linea;
};

struct Fuente {
    QList<Pieza> piezas;
    QSet<int> lineasSinTraducir;
};

bool empiezaNombre(QChar c) { return c.isLetter() || c == u'_'; }
bool sigueNombre(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The C++ tokens of a source: comments and preprocessor lines dropped, literals with their value.
Fuente trocear(const QString& c)
{
    Fuente r;
    const qsizetype n = c.size();
    qsizetype i = 0;
    int linea = 1;
    bool inicioLinea = true;
    auto en = [&](qsizetype k, char16_t ch) { return k < n && c.at(k) == QChar(ch); };
    auto anadir = [&](Tipo tipo, const QString& texto, int l) {
        if (tipo == Tipo::Cadena && !r.piezas.isEmpty() && r.piezas.last().tipo == Tipo::Cadena)
            r.piezas.last().texto += texto; // "a" "b" is one literal
        else
            r.piezas.append({tipo, texto, l});
    };
    auto leerEscapado = [&](char16_t cierre) {
        QString valor;
        while (i < n && c.at(i) != QChar(cierre)) {
            QChar ch = c.at(i);
            if (ch == u'\n')
                ++linea;
            if (ch == u'\\' && i + 1 < n) {
                const QChar e = c.at(i + 1);
                i += 2;
                if (e == u'n')
                    valor += u'\n';
                else if (e == u't')
                    valor += u'\t';
                else if (e == u'u' || e == u'x') {
                    qsizetype fin = i;
                    while (fin < n && fin - i < (e == u'u' ? 4 : 2) && isxdigit(c.at(fin).toLatin1()))
                        ++fin;
                    valor += QChar(c.mid(i, fin - i).toUShort(nullptr, 16));
                    i = fin;
                } else if (e == u'\n')
                    ++linea;
                else
                    valor += e;
                continue;
            }
            valor += ch;
            ++i;
        }
        ++i;
        while (i < n && sigueNombre(c.at(i))) // a literal's suffix: u"…"_s
            ++i;
        return valor;
    };
    while (i < n) {
        const QChar ch = c.at(i);
        if (ch == u'\n') {
            ++linea;
            ++i;
            inicioLinea = true;
            continue;
        }
        if (ch.isSpace()) {
            ++i;
            continue;
        }
        if (ch == u'/' && en(i + 1, u'/')) {
            qsizetype fin = c.indexOf(u'\n', i);
            if (fin < 0)
                fin = n;
            if (c.mid(i, fin - i).contains(kMarcaSinTraducir))
                r.lineasSinTraducir.insert(linea);
            i = fin;
            continue;
        }
        if (ch == u'/' && en(i + 1, u'*')) {
            qsizetype fin = c.indexOf(QStringLiteral("*/"), i + 2);
            fin = fin < 0 ? n : fin + 2;
            linea += int(c.mid(i, fin - i).count(u'\n'));
            i = fin;
            continue;
        }
        if (ch == u'#' && inicioLinea) {
            while (i < n && c.at(i) != u'\n') {
                if (c.at(i) == u'\\' && en(i + 1, u'\n')) {
                    ++linea;
                    ++i;
                }
                ++i;
            }
            continue;
        }
        inicioLinea = false;
        const int inicio = linea;
        if (empiezaNombre(ch)) {
            qsizetype fin = i;
            while (fin < n && sigueNombre(c.at(fin)))
                ++fin;
            const QString palabra = c.mid(i, fin - i);
            static const QStringList prefijos = {QStringLiteral("u8"), QStringLiteral("u"), QStringLiteral("U"),
                                                 QStringLiteral("L")};
            const bool crudo = palabra.endsWith(u'R') && (palabra.size() == 1 || prefijos.contains(palabra.chopped(1)));
            if (crudo && en(fin, u'"')) {
                const qsizetype abre = c.indexOf(u'(', fin);
                const QString delimitador = c.mid(fin + 1, abre - fin - 1);
                const QString cierre = u')' + delimitador + u'"';
                qsizetype cierra = c.indexOf(cierre, abre);
                if (cierra < 0)
                    cierra = n;
                const QString valor = c.mid(abre + 1, cierra - abre - 1);
                linea += int(valor.count(u'\n'));
                anadir(Tipo::Cadena, valor, inicio);
                i = cierra + cierre.size();
                continue;
            }
            if (prefijos.contains(palabra) && (en(fin, u'"') || en(fin, u'\''))) {
                const char16_t comilla = c.at(fin).unicode();
                i = fin + 1;
                const QString valor = leerEscapado(comilla);
                anadir(comilla == u'"' ? Tipo::Cadena : Tipo::Caracter, valor, inicio);
                continue;
            }
            // A qualified name is one token: Idioma::t, QString::fromUtf8.
            QString nombre = palabra;
            while (en(fin, u':') && en(fin + 1, u':') && fin + 2 < n && empiezaNombre(c.at(fin + 2))) {
                qsizetype sig = fin + 2;
                while (sig < n && sigueNombre(c.at(sig)))
                    ++sig;
                nombre += c.mid(fin, sig - fin);
                fin = sig;
            }
            anadir(Tipo::Nombre, nombre, inicio);
            i = fin;
            continue;
        }
        if (ch == u'"' || ch == u'\'') {
            ++i;
            const QString valor = leerEscapado(ch.unicode());
            anadir(ch == u'"' ? Tipo::Cadena : Tipo::Caracter, valor, inicio);
            continue;
        }
        if (ch.isDigit()) {
            qsizetype fin = i;
            while (fin < n && (sigueNombre(c.at(fin)) || c.at(fin) == u'.' || c.at(fin) == u'\''))
                ++fin;
            anadir(Tipo::Numero, c.mid(i, fin - i), inicio);
            i = fin;
            continue;
        }
        static const QStringList dobles = {
            QStringLiteral("->"), QStringLiteral("::"), QStringLiteral("<<"), QStringLiteral(">>"),
            QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("<="), QStringLiteral(">="),
            QStringLiteral("&&"), QStringLiteral("||"), QStringLiteral("+="), QStringLiteral("-="),
            QStringLiteral("++"), QStringLiteral("--"),
        };
        const QString dos = c.mid(i, 2);
        if (dobles.contains(dos)) {
            anadir(Tipo::Signo, dos, inicio);
            i += 2;
        } else {
            anadir(Tipo::Signo, QString(ch), inicio);
            ++i;
        }
    }
    return r;
}

// Tokens nested by their brackets.
struct Nodo {
    int pieza = -1;      // a token: its index
    QChar abre;          // a group: '(', '[' or '{'
    QList<Nodo> hijos;
    int linea = 0;
};

QList<Nodo> agrupar(const QList<Pieza>& piezas, int& k, QChar cierre)
{
    QList<Nodo> r;
    while (k < piezas.size()) {
        const Pieza& p = piezas.at(k);
        if (p.tipo == Tipo::Signo && p.texto.size() == 1) {
            const QChar s = p.texto.at(0);
            if (s == u')' || s == u']' || s == u'}') {
                if (s == cierre)
                    return r;
                ++k; // a stray bracket (a macro's half): dropped
                continue;
            }
            if (s == u'(' || s == u'[' || s == u'{') {
                Nodo g;
                g.abre = s;
                g.linea = p.linea;
                ++k;
                g.hijos = agrupar(piezas, k, s == u'(' ? u')' : s == u'[' ? u']' : u'}');
                ++k;
                r.append(std::move(g));
                continue;
            }
        }
        Nodo hoja;
        hoja.pieza = k;
        hoja.linea = p.linea;
        r.append(hoja);
        ++k;
    }
    return r;
}

// What the code does with a text.
enum class Destino {
    Traduce,  // the language layer: t, Texto, ponerTexto
    Muestra,  // a control or a system service that shows it as it is
    Ajeno,    // not shown: names of objects, styles, keys, formats, logs
    Neutro,   // kept, returned or handed on: shown later through the layer
};

// Where a text is shown as it is: the call and which of its arguments (-1: any).
const std::map<QString, QList<int>> kMuestran = {
    {QStringLiteral("setText"), {-1}},
    {QStringLiteral("setPlaceholderText"), {-1}},
    {QStringLiteral("setToolTip"), {-1}},
    {QStringLiteral("setWindowTitle"), {-1}},
    {QStringLiteral("setStatusTip"), {-1}},
    {QStringLiteral("setWhatsThis"), {-1}},
    {QStringLiteral("setAccessibleName"), {-1}},
    {QStringLiteral("setAccessibleDescription"), {-1}},
    {QStringLiteral("setTitle"), {-1}},
    {QStringLiteral("setLabelText"), {-1}},
    {QStringLiteral("setTabText"), {1}},
    {QStringLiteral("setTabToolTip"), {1}},
    {QStringLiteral("setItemText"), {1}},
    {QStringLiteral("addItem"), {0, 1}},
    {QStringLiteral("insertItem"), {1, 2}},
    {QStringLiteral("addTab"), {1, 2}},
    {QStringLiteral("insertTab"), {2, 3}},
    {QStringLiteral("addAction"), {0, 1}},
    {QStringLiteral("addMenu"), {0, 1}},
    {QStringLiteral("showMessage"), {-1}},
    {QStringLiteral("QLabel"), {0}},
    {QStringLiteral("QPushButton"), {0, 1}},
    {QStringLiteral("QToolButton"), {0}},
    {QStringLiteral("QCheckBox"), {0}},
    {QStringLiteral("QRadioButton"), {0}},
    {QStringLiteral("QGroupBox"), {0}},
    {QStringLiteral("QAction"), {0, 1}},
    {QStringLiteral("QMenu"), {0}},
    {QStringLiteral("Literal"), {0}},
    // The system's notifications and its identity prompt show what they are given. The lock and the
    // settings hand `desbloquear` its reason as written, in Spanish, whatever the language.
    {QStringLiteral("mostrar"), {1, 2}},
    {QStringLiteral("avisoSuelto"), {0, 1}},
    {QStringLiteral("verificar"), {0}},
    {QStringLiteral("ponerWidget"), {0, 1}},
};

// What gives a text to the language layer: the call and which of its arguments. Texto and ponerTexto
// translate unless told not to ("new Texto(x, padre, false)").
const std::map<QString, QList<int>> kTraducen = {
    {QStringLiteral("t"), {0}},
    {QStringLiteral("Idioma::t"), {0}},
    {QStringLiteral("contada"), {1, 2}},
    {QStringLiteral("Texto"), {0}},
    {QStringLiteral("ponerTexto"), {0}},
    // The shared views and helpers that show their texts through Texto or t.
    {QStringLiteral("avisar"), {1}},
    {QStringLiteral("intentar"), {2}},
    {QStringLiteral("confirmar"), {1, 2}},
    {QStringLiteral("pedirTexto"), {1}},
    {QStringLiteral("Pagina"), {0}},
    {QStringLiteral("ponerTitulo"), {0}},
    {QStringLiteral("ponerAccion"), {1}},
    {QStringLiteral("Titulo"), {0}},
    {QStringLiteral("Vacio"), {0}},
    {QStringLiteral("Saludo"), {1, 2}},
    {QStringLiteral("Cifra"), {0, 1, 2}},
    {QStringLiteral("EstadoChip"), {1}},
    {QStringLiteral("BotonEspera"), {0}},
};
// The calls that translate whatever they are given, as an operand of a chain.
const QStringList kTraductores = {QStringLiteral("t"), QStringLiteral("Idioma::t")};

const QStringList kAjenos = {
    QStringLiteral("setObjectName"), QStringLiteral("setProperty"), QStringLiteral("property"),
    QStringLiteral("setStyleSheet"), QStringLiteral("ponerClase"), QStringLiteral("QRegularExpression"),
    QStringLiteral("crearPagina"), QStringLiteral("RegistroPagina"), QStringLiteral("registrador"),
    QStringLiteral("QStyleFactory::create"), QStringLiteral("setFamilies"), QStringLiteral("setFamily"),
    QStringLiteral("QDBusMessage::createMethodCall"), QStringLiteral("QDBusInterface"),
    QStringLiteral("setRawHeader"), QStringLiteral("toString"), QStringLiteral("fromString"),
    QStringLiteral("Q_ASSERT_X"), QStringLiteral("startsWith"), QStringLiteral("endsWith"), QStringLiteral("contains"),
    QStringLiteral("indexOf"), QStringLiteral("lastIndexOf"), QStringLiteral("split"), QStringLiteral("remove"),
};
// Log lines: for whoever reads the log, not for the user.
const QStringList kRegistros = {QStringLiteral("qWarning"), QStringLiteral("qDebug"), QStringLiteral("qInfo"),
                                QStringLiteral("qCritical"), QStringLiteral("qFatal")};
// Calls that only wrap a literal into a string.
const QStringList kEnvoltorios = {
    QStringLiteral("QStringLiteral"), QStringLiteral("QString"), QStringLiteral("QString::fromUtf8"),
    QStringLiteral("QString::fromLatin1"), QStringLiteral("QLatin1String"), QStringLiteral("QLatin1StringView"),
    QStringLiteral("QStringView"), QStringLiteral("QByteArrayLiteral"), QStringLiteral("QByteArray"),
};

// A text found in the sources, as the language layer will see it: its fixed words with a gap "{}"
// for each part that is filled in at run time.
struct Frase {
    struct Trozo {
        QString texto;  // a literal's text
        QString nombre; // or the variable that fills a gap, when it is a plain name
        bool hueco = false;
    };
    QString ruta;
    int linea = 0;
    QList<Trozo> trozos;
    Destino destino = Destino::Neutro;
    QString llamada;   // where it goes
    QString constante; // the constant it defines: "const QString kAviso = …"
    QString plantilla; // filled by `resolver`
};

struct Pegada {
    QString ruta;
    int linea = 0;
};

struct Hallazgos {
    QList<Frase> frases;
    QList<Pegada> pegadas;
};

class Lector {
public:
    Lector(QString ruta, const Fuente& t) : ruta_(std::move(ruta)), fuente_(t) {}

    void leer(Hallazgos& h)
    {
        h_ = &h;
        int k = 0;
        const QList<Nodo> raiz = agrupar(fuente_.piezas, k, QChar());
        cuerpo(raiz, {}, true);
        // The values compared with a variable that this source hands to the layer.
        for (const Comparada& c : comparadas_) {
            if (!alaCapa_.contains({c.ambito, c.nombre}))
                continue;
            Frase f;
            f.ruta = ruta_;
            f.linea = c.linea;
            f.trozos.append({c.texto, {}, false});
            f.destino = Destino::Traduce;
            f.llamada = QStringLiteral("==");
            h_->frases.append(f);
        }
    }

private:
    struct Contexto {
        QString llamada;
        int argumento = -1;
        bool registro = false;
        bool terceroFalso = false; // "new Texto(x, padre, false)": shown untranslated
        QString dentroDe;          // a braced list's call: setFamilies({…})
        bool alaCapa = false;      // inside an argument that the layer translates
    };

    // A literal compared with a plain name: nota == "rápida".
    struct Comparada {
        QString texto;
        QString nombre;
        int linea = 0;
        int ambito = 0;
    };

    const Pieza* pieza(const Nodo& n) const { return n.pieza >= 0 ? &fuente_.piezas.at(n.pieza) : nullptr; }
    bool esSigno(const Nodo& n, const QString& s) const
    {
        const Pieza* p = pieza(n);
        return p && p->tipo == Tipo::Signo && p->texto == s;
    }
    bool esNombre(const Nodo& n, const QString& s = {}) const
    {
        const Pieza* p = pieza(n);
        return p && p->tipo == Tipo::Nombre && (s.isEmpty() || p->texto == s);
    }
    QString nombre(const Nodo& n) const { return esNombre(n) ? pieza(n)->texto : QString(); }

    // The contents of a group split at its commas, and a body's at the end of each statement.
    void cuerpo(const QList<Nodo>& nodos, Contexto ctx, bool esCuerpo)
    {
        QList<QList<Nodo>> partes(1);
        for (int i = 0; i < nodos.size(); ++i) {
            const Nodo& n = nodos.at(i);
            if (esSigno(n, QStringLiteral(",")) || esSigno(n, QStringLiteral(";"))) {
                partes.append(QList<Nodo>());
                continue;
            }
            partes.last().append(n);
            // A block followed by a name: the next statement starts there ("} qWarning() << …").
            if (esCuerpo && n.pieza < 0 && n.abre == u'{' && i + 1 < nodos.size() && esNombre(nodos.at(i + 1)))
                partes.append(QList<Nodo>());
        }
        ctx.terceroFalso = partes.size() > 2 && partes.at(2).size() == 1 && esNombre(partes.at(2).first(), QStringLiteral("false"));
        for (int i = 0; i < partes.size(); ++i) {
            Contexto c = ctx;
            c.argumento = i;
            tramo(partes.at(i), c);
        }
    }

    // One argument or statement: cut into chains at the operators that end a `+` chain.
    void tramo(const QList<Nodo>& nodos, Contexto ctx)
    {
        if (!nodos.isEmpty() && kRegistros.contains(nombre(nodos.first())))
            ctx.registro = true;
        static const QStringList cortes = {
            QStringLiteral("="), QStringLiteral("+="), QStringLiteral("=="), QStringLiteral("!="),
            QStringLiteral("<<"), QStringLiteral(">>"), QStringLiteral("&&"), QStringLiteral("||"),
            QStringLiteral("?"), QStringLiteral(":"), QStringLiteral("!"), QStringLiteral("<"),
            QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">="),
        };
        static const QStringList palabras = {
            QStringLiteral("return"), QStringLiteral("co_return"), QStringLiteral("throw"), QStringLiteral("co_yield"),
            QStringLiteral("case"), QStringLiteral("else"), QStringLiteral("new"), QStringLiteral("co_await"),
        };
        QList<Nodo> cadena, previa;
        QString antes, constante;
        bool esConstante = false, estatica = false;
        auto cerrar = [&](const QString& despues) {
            const bool comparada = antes == u"==" || antes == u"!=" || despues == u"==" || despues == u"!=";
            const QString con = (antes == u"==" || antes == u"!=") && previa.size() == 1 ? nombre(previa.first()) : QString();
            cadena_(cadena, ctx, comparada, antes == u"=" ? constante : QString(), con);
            previa = cadena;
            cadena.clear();
        };
        for (const Nodo& n : nodos) {
            const Pieza* p = pieza(n);
            if (esNombre(n, QStringLiteral("const")) || esNombre(n, QStringLiteral("constexpr")))
                esConstante = true;
            if (esNombre(n, QStringLiteral("static")) || esNombre(n, QStringLiteral("inline")))
                estatica = true;
            if (p && ((p->tipo == Tipo::Signo && cortes.contains(p->texto)) ||
                      (p->tipo == Tipo::Nombre && palabras.contains(p->texto)))) {
                // A constant of the program: static, or named as one (kAviso); never a local.
                static const QRegularExpression comoConstante(QStringLiteral("^k[A-Z]"));
                if (p->texto == u"=" && esConstante && !cadena.isEmpty() &&
                    (estatica || nombre(cadena.last()).contains(comoConstante)))
                    constante = nombre(cadena.last());
                cerrar(p->texto);
                antes = p->texto;
                continue;
            }
            cadena.append(n);
        }
        cerrar({});
    }

    struct Operando {
        enum Clase { Literal, Bytes, Letra, Traducido, Otro } clase = Otro;
        QString texto; // a literal's text, or the plain name that fills a gap
        bool conLiteral = false; // a translated piece holding a literal of its own
        int linea = 0;
    };

    bool tieneCadena(const QList<Nodo>& nodos) const
    {
        static const QRegularExpression letra(QStringLiteral("\\w"));
        for (const Nodo& n : nodos) {
            const Pieza* p = pieza(n);
            if (p && p->tipo == Tipo::Cadena && p->texto.contains(letra))
                return true;
            if (n.pieza < 0 && tieneCadena(n.hijos))
                return true;
        }
        return false;
    }

    // Looks inside every group of an operand that is not the operand's own literal.
    void grupos(const QList<Nodo>& nodos, const Contexto& ctx)
    {
        for (int i = 0; i < nodos.size(); ++i) {
            const Nodo& n = nodos.at(i);
            if (n.pieza >= 0)
                continue;
            Contexto c;
            c.registro = ctx.registro;
            // Only a value read from the data goes to the layer as it is; another call makes a text of its own.
            c.alaCapa = ctx.alaCapa && (i == 0 ? QString() : nombre(nodos.at(i - 1))).startsWith(u"json::");
            if (n.abre == u'(' || n.abre == u'{')
                c.llamada = i > 0 ? nombre(nodos.at(i - 1)) : QString();
            if (n.abre == u'{' && c.llamada.isEmpty() && i == 0)
                c.dentroDe = ctx.llamada;
            // A variable built with arguments, "RegistroPagina registro(…)": the type is the call.
            if (n.abre == u'(' && i > 1 && !c.llamada.isEmpty() && esDeclaracion(nombre(nodos.at(i - 2))))
                c.llamada = nombre(nodos.at(i - 2));
            if (c.llamada == u"if" || c.llamada == u"while" || c.llamada == u"switch" || c.llamada == u"for")
                c.llamada.clear();
            // A function's (or a lambda's) outermost body: the scope of its variables' names.
            static const QStringList trasParentesis = {QStringLiteral("const"), QStringLiteral("override"),
                                                       QStringLiteral("noexcept"), QStringLiteral("mutable")};
            const bool funcion = n.abre == u'{' && profundidadFuncion_ == 0 && i > 0 &&
                                 ((nodos.at(i - 1).pieza < 0 && nodos.at(i - 1).abre == u'(') ||
                                  trasParentesis.contains(nombre(nodos.at(i - 1))));
            if (funcion) {
                ambito_ = ++ambitos_;
                ++profundidadFuncion_;
            }
            cuerpo(n.hijos, c, n.abre == u'{');
            if (funcion && --profundidadFuncion_ == 0)
                ambito_ = 0;
        }
    }

    static bool esDeclaracion(const QString& tipo)
    {
        static const QRegularExpression macro(QStringLiteral("^[A-Z0-9_]+$"));
        static const QStringList palabras = {QStringLiteral("return"), QStringLiteral("co_return"),
                                             QStringLiteral("co_await"), QStringLiteral("new"),
                                             QStringLiteral("throw"), QStringLiteral("else"),
                                             QStringLiteral("case"), QStringLiteral("delete")};
        return !tipo.isEmpty() && !tipo.contains(macro) && !palabras.contains(tipo);
    }

    Operando operando(const QList<Nodo>& nodos, const Contexto& ctx)
    {
        Operando o;
        o.linea = nodos.isEmpty() ? 0 : nodos.first().linea;
        auto argumentosDe = [&](int desde) { // ".arg(x)" and other calls after a literal
            Contexto c;
            c.llamada = QStringLiteral("arg");
            c.registro = ctx.registro;
            for (int i = desde; i < nodos.size(); ++i)
                if (nodos.at(i).pieza < 0)
                    cuerpo(nodos.at(i).hijos, c, false);
        };
        const Pieza* primera = nodos.isEmpty() ? nullptr : pieza(nodos.first());
        if (primera && primera->tipo == Tipo::Cadena) {
            o.clase = Operando::Literal;
            o.texto = primera->texto;
            argumentosDe(1);
            return o;
        }
        if (primera && primera->tipo == Tipo::Caracter) {
            o.clase = Operando::Letra;
            o.texto = primera->texto;
            return o;
        }
        if (nodos.size() >= 2 && primera && primera->tipo == Tipo::Nombre && nodos.at(1).pieza < 0 &&
            nodos.at(1).abre == u'(') {
            const QList<Nodo>& dentro = nodos.at(1).hijos;
            const Pieza* unico = dentro.size() == 1 ? pieza(dentro.first()) : nullptr;
            if (kEnvoltorios.contains(primera->texto) && unico && unico->tipo == Tipo::Cadena) {
                o.clase = primera->texto.startsWith(u"QByteArray") ? Operando::Bytes : Operando::Literal;
                o.texto = unico->texto;
                o.linea = unico->linea;
                argumentosDe(2);
                return o;
            }
            if ((primera->texto == u"QLatin1Char" || primera->texto == u"QChar") && unico &&
                unico->tipo == Tipo::Caracter) {
                o.clase = Operando::Letra;
                o.texto = unico->texto;
                return o;
            }
            if (kTraductores.contains(primera->texto)) {
                o.clase = Operando::Traducido;
                o.conLiteral = tieneCadena(dentro);
            }
        }
        if (nodos.size() == 1 && primera && primera->tipo == Tipo::Nombre)
            o.texto = primera->texto;
        grupos(nodos, ctx);
        return o;
    }

    Destino destino(const Contexto& ctx) const
    {
        if (ctx.registro || kRegistros.contains(ctx.llamada) || kAjenos.contains(ctx.llamada) ||
            ctx.llamada.startsWith(u"json::") ||
            (ctx.llamada.isEmpty() && kAjenos.contains(ctx.dentroDe)))
            return Destino::Ajeno;
        if (auto it = kTraducen.find(ctx.llamada); it != kTraducen.end() && it->second.contains(ctx.argumento)) {
            const bool sinTraducir = (ctx.llamada == u"Texto" || ctx.llamada == u"ponerTexto") && ctx.terceroFalso;
            return sinTraducir ? Destino::Muestra : Destino::Traduce;
        }
        if (auto it = kMuestran.find(ctx.llamada); it != kMuestran.end())
            if (it->second.contains(-1) || it->second.contains(ctx.argumento))
                return Destino::Muestra;
        return Destino::Neutro;
    }

    void cadena_(const QList<Nodo>& nodos, const Contexto& ctxDado, bool comparada, const QString& constante,
                 const QString& comparadaCon = {})
    {
        if (nodos.isEmpty())
            return;
        Contexto ctx = ctxDado;
        ctx.alaCapa = ctx.alaCapa || destino(ctx) == Destino::Traduce;
        QList<QList<Nodo>> partes(1);
        for (const Nodo& n : nodos) {
            if (esSigno(n, QStringLiteral("+"))) {
                partes.append(QList<Nodo>());
                continue;
            }
            partes.last().append(n);
        }
        Frase f;
        bool literal = false, bytes = false;
        int traducidos = 0, conLiteral = 0;
        for (const auto& p : partes) {
            const Operando o = operando(p, ctx);
            switch (o.clase) {
            case Operando::Literal:
                f.trozos.append({o.texto, {}, false});
                if (!literal)
                    f.linea = o.linea;
                literal = true;
                break;
            case Operando::Bytes:
                bytes = true;
                break;
            case Operando::Letra:
                f.trozos.append({o.texto, {}, false});
                break;
            case Operando::Traducido:
                ++traducidos;
                conLiteral += o.conLiteral ? 1 : 0;
                f.trozos.append({{}, {}, true});
                break;
            case Operando::Otro:
                f.trozos.append({{}, o.texto, true});
                break;
            }
        }
        // The key a value is read under, in an argument the layer translates: json::texto(v, "nota").
        if (literal && ctx.alaCapa && ctx.llamada.startsWith(u"json::") && ctx.argumento == 1 && f.trozos.size() == 1)
            alaCapa_.insert({ambito_, f.trozos.first().texto});
        if (comparada && literal && !comparadaCon.isEmpty() && f.trozos.size() == 1 && !fuente_.lineasSinTraducir.contains(f.linea))
            comparadas_.append({f.trozos.first().texto, comparadaCon, f.linea, ambito_});
        if (traducidos >= 2 && conLiteral >= 1)
            h_->pegadas.append({ruta_, nodos.first().linea});
        if (!literal || bytes || comparada || fuente_.lineasSinTraducir.contains(f.linea))
            return;
        f.ruta = ruta_;
        f.destino = destino(ctx);
        f.llamada = ctx.llamada;
        f.constante = constante;
        h_->frases.append(f);
    }

    QString ruta_;
    const Fuente& fuente_;
    Hallazgos* h_ = nullptr;
    QList<Comparada> comparadas_;
    QSet<std::pair<int, QString>> alaCapa_; // names and keys whose values reach the layer, by function
    int ambito_ = 0;                       // the function being read; 0 outside any
    int ambitos_ = 0;
    int profundidadFuncion_ = 0;
};

// The texts as the language layer will see them. A gap filled by a constant string of the program
// ("… en " + dondeAjustes) takes its value: the whole sentence is what reaches the layer.
void resolver(QList<Frase>& frases)
{
    std::map<QString, QString> constantes;
    QSet<QString> dudosas;
    for (const Frase& f : frases) {
        if (f.constante.isEmpty() || std::any_of(f.trozos.begin(), f.trozos.end(), [](const auto& t) { return t.hueco; }))
            continue;
        QString valor;
        for (const auto& t : f.trozos)
            valor += t.texto;
        if (auto [it, nueva] = constantes.emplace(f.constante, valor); !nueva && it->second != valor)
            dudosas.insert(f.constante);
    }
    static const QRegularExpression numerado(QStringLiteral("%L?\\d"));
    for (Frase& f : frases) {
        f.plantilla.clear();
        for (const auto& t : f.trozos) {
            const QString nombre = t.nombre.section(QStringLiteral("::"), -1);
            if (!t.hueco)
                f.plantilla += QString(t.texto).replace(numerado, QStringLiteral("{}"));
            else if (auto it = constantes.find(nombre); it != constantes.end() && !dudosas.contains(nombre))
                f.plantilla += it->second;
            else
                f.plantilla += QStringLiteral("{}");
        }
    }
}

Hallazgos leerFuente(const QString& ruta, const QString& codigo)
{
    Hallazgos h;
    const Fuente t = trocear(codigo);
    Lector(ruta, t).leer(h);
    return h;
}

// The text without names and gaps.
QString sinNombres(QString s)
{
    static const QRegularExpression nombres = [] {
        QStringList escapados;
        for (const QString& n : kNombres)
            escapados << QRegularExpression::escape(n);
        return QRegularExpression(QStringLiteral("\\b(%1)\\b").arg(escapados.join(u'|')),
                                  QRegularExpression::UseUnicodePropertiesOption);
    }();
    s.remove(QStringLiteral("{}"));
    return s.remove(nombres);
}

bool tieneLetras(const QString& plantilla)
{
    static const QRegularExpression letras(QStringLiteral("\\p{L}{2}"));
    return sinNombres(plantilla).contains(letras);
}

// Whether a literal that is not given to the language layer reads as a Spanish text to be shown.
bool pareceTexto(const QString& plantilla)
{
    // Paths, links, registry keys, markup, style sheets.
    static const QRegularExpression codigo(
        QStringLiteral("://|^\\s*(/|:/|#)|\\\\|<[a-z/]|[a-z-]+\\s*:\\s*[^;]+;"));
    if (plantilla.contains(codigo))
        return false;
    const QString s = sinNombres(plantilla).trimmed();
    if (!tieneLetras(s))
        return false;
    if (!s.contains(u' ')) {
        // One word: a program's word is capitalised ("Guardar", "Rojo"); keys, identifiers and
        // names of classes are not.
        static const QRegularExpression palabra(QStringLiteral("^[¿¡]?[A-ZÁÉÍÓÚÑ][a-záéíóúüñ]+[.…:!?]*$"));
        return s.contains(palabra);
    }
    static const QRegularExpression inglesas(QStringLiteral("(?i)\\b(the|of|for|and|to|is|with|ago|not|does)\\b"));
    if (s.contains(inglesas))
        return false;
    static const QRegularExpression espanola(QStringLiteral("[áéíóúüñÁÉÍÓÚÜÑ¿¡«»…]"));
    static const QRegularExpression comunes(QStringLiteral(
        "(?i)\\b(de|del|la|las|el|los|en|no|se|que|por|para|con|sin|tu|tus|te|un|una|al|lo|mi|mis|y|o|a|es|son|"
        "hay|ya|este|esta|esto|ahora|algo|nada|todo|cada|como|cuando|su|sus|le|les|me|nos|ni|pero|si|ver)\\b"));
    if (s.contains(espanola) || s.contains(comunes))
        return true;
    // A sentence: a capitalised first word and lower-case words after it ("Foto guardada.").
    // Names of products are capitalised throughout ("Material Design Icons").
    static const QRegularExpression frase(QStringLiteral("^[A-ZÁÉÍÓÚÑ][a-záéíóúüñ]+\\b.*\\s\\W*[a-záéíóúüñ]{2,}"));
    return s.contains(frase);
}

// The dictionaries of one language, read from their files: text → (translation, file).
struct Diccionario {
    std::map<QString, QString> entradas;
    QStringList problemas;
};

Diccionario leerDiccionario(const QString& carpeta)
{
    Diccionario d;
    std::map<QString, QString> deDonde;
    QStringList ficheros;
    QDirIterator it(carpeta, {QStringLiteral("*.json")}, QDir::Files);
    while (it.hasNext())
        ficheros << it.next();
    ficheros.sort();
    static const QRegularExpression huecos(QStringLiteral("\\{\\}"));
    for (const QString& f : ficheros) {
        QFile fichero(f);
        if (!fichero.open(QIODevice::ReadOnly)) {
            d.problemas << QStringLiteral("%1: cannot be read").arg(f);
            continue;
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(fichero.readAll(), &error);
        if (!doc.isObject()) {
            d.problemas << QStringLiteral("%1: not a JSON object (%2)").arg(f, error.errorString());
            continue;
        }
        const QString nombre = QFileInfo(f).fileName();
        const QJsonObject o = doc.object();
        for (auto e = o.begin(); e != o.end(); ++e) {
            const QString clave = e.key();
            const QString valor = e.value().toString();
            if (!e.value().isString() || valor.trimmed().isEmpty())
                d.problemas << QStringLiteral("%1: «%2» has no translation").arg(nombre, clave);
            else if (clave.count(huecos) != valor.count(huecos))
                d.problemas << QStringLiteral("%1: «%2» and «%3» have different gaps").arg(nombre, clave, valor);
            if (auto antes = d.entradas.find(clave); antes != d.entradas.end() && antes->second != valor)
                d.problemas << QStringLiteral("%1 and %2 translate «%3» apart").arg(deDonde[clave], nombre, clave);
            d.entradas[clave] = valor;
            deDonde[clave] = nombre;
        }
    }
    return d;
}

QString fuentes() { return QStringLiteral(KORVELA_FUENTES); }

// Every source of the program, by its path from the top folder.
QList<std::pair<QString, QString>> leerPrograma()
{
    QList<std::pair<QString, QString>> r;
    const QDir raiz(fuentes());
    for (const QString& carpeta : {QStringLiteral("app"), QStringLiteral("runner")}) {
        QDirIterator it(raiz.filePath(carpeta), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            const QString relativa = raiz.relativeFilePath(ruta);
            if (aparte(relativa))
                continue;
            QFile f(ruta);
            if (f.open(QIODevice::ReadOnly))
                r.append(std::pair(relativa, QString::fromUtf8(f.readAll())));
        }
    }
    std::sort(r.begin(), r.end());
    return r;
}

QString donde(const QString& ruta, int linea) { return QStringLiteral("%1:%2").arg(ruta).arg(linea); }

// A page's registered name is a key, wherever it is written.
QSet<QString> nombresDePaginas(const QList<Frase>& frases)
{
    QSet<QString> r;
    for (const Frase& f : frases)
        if (f.llamada == u"RegistroPagina" || f.llamada == u"crearPagina")
            r.insert(f.plantilla);
    return r;
}

// The texts that reach the layer (or are kept for it) and lack an entry.
QStringList sinEntrada(const QList<Frase>& frases, const Diccionario& ca, const Diccionario& en)
{
    QStringList r;
    const QSet<QString> paginas = nombresDePaginas(frases);
    // A constant that fills gaps is checked inside the sentences it completes.
    QSet<QString> piezas;
    for (const Frase& f : frases)
        for (const auto& t : f.trozos)
            if (t.hueco && !t.nombre.isEmpty())
                piezas.insert(t.nombre.section(QStringLiteral("::"), -1));
    for (const Frase& f : frases) {
        if (!f.constante.isEmpty() && piezas.contains(f.constante))
            continue;
        const bool texto = f.destino == Destino::Traduce ? tieneLetras(f.plantilla)
                           : f.destino == Destino::Neutro ? pareceTexto(f.plantilla) && !paginas.contains(f.plantilla)
                                                          : false;
        if (!texto)
            continue;
        QStringList faltan;
        if (!ca.entradas.count(f.plantilla))
            faltan << QStringLiteral("Catalan");
        if (!en.entradas.count(f.plantilla))
            faltan << QStringLiteral("English");
        if (!faltan.isEmpty())
            r << QStringLiteral("%1: «%2» has no %3 entry").arg(donde(f.ruta, f.linea), f.plantilla,
                                                                 faltan.join(QStringLiteral(" or ")));
    }
    return r;
}

QStringList sinCapa(const QList<Frase>& frases)
{
    QStringList r;
    for (const Frase& f : frases)
        if (f.destino == Destino::Muestra && pareceTexto(f.plantilla))
            r << QStringLiteral("%1: «%2» is shown by %3 without the language layer")
                     .arg(donde(f.ruta, f.linea), f.plantilla, f.llamada);
    return r;
}

QStringList pegadas(const QList<Pegada>& p)
{
    QStringList r;
    for (const Pegada& x : p)
        r << QStringLiteral("%1: a sentence glued from translated pieces: write it as one template")
                 .arg(donde(x.ruta, x.linea));
    return r;
}

// Names each finding on a line of its own, then fails with how many there are.
// A line marked not to be translated without saying why, holding a text the dictionaries translate:
// a word of the program shown in Spanish in every language. A mark that gives its reason ("sin
// traducir: the key of the tab") is a key, a name or server data by its own word, and an exception's
// text never reaches the screen as it is.
QStringList marcasQueCallan(const QList<std::pair<QString, QString>>& programa, const Diccionario& ca, const Diccionario& en)
{
    QStringList r;
    const auto traduce = [](const Diccionario& d, const QString& texto) {
        const auto e = d.entradas.find(texto);
        return e != d.entradas.end() && e->second != texto;
    };
    static const QRegularExpression marcaSinMotivo(QStringLiteral("//\\s*") + kMarcaSinTraducir + QStringLiteral("\\s*$"));
    for (const auto& [ruta, codigo] : programa) {
        const QStringList lineas = codigo.split(QLatin1Char('\n'));
        const Fuente f = trocear(codigo);
        for (const Pieza& p : f.piezas) {
            if (p.tipo != Tipo::Cadena || !f.lineasSinTraducir.contains(p.linea) || !(traduce(ca, p.texto) || traduce(en, p.texto)))
                continue;
            const QString linea = lineas.value(p.linea - 1);
            if (linea.contains(marcaSinMotivo) && !linea.contains(QLatin1String("throw ")))
                r << QStringLiteral("%1: «%2»").arg(donde(ruta, p.linea), p.texto);
        }
    }
    return r;
}

void informar(const QStringList& lineas, const char* que)
{
    for (const QString& l : lineas)
        qWarning().noquote() << l;
    QVERIFY2(lineas.isEmpty(), qPrintable(QStringLiteral("%1 %2 (listed above)").arg(lineas.size()).arg(QLatin1String(que))));
}

} // namespace coberturaIdioma

class PruebaTraducciones : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        using namespace coberturaIdioma;
        ca_ = leerDiccionario(fuentes() + QStringLiteral("/assets/idioma/ca"));
        en_ = leerDiccionario(fuentes() + QStringLiteral("/assets/idioma/en"));
        QVERIFY2(!ca_.entradas.empty() && !en_.entradas.empty(), qPrintable(fuentes()));
        const auto programa = leerPrograma();
        QVERIFY(programa.size() > 50);
        for (const auto& [ruta, codigo] : programa) {
            Hallazgos h = leerFuente(ruta, codigo);
            todo_.frases += h.frases;
            todo_.pegadas += h.pegadas;
        }
        resolver(todo_.frases);
    }

    // The reader on small pieces of code: what it takes for a text, and what it leaves alone.
    void lector_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QStringList>("esperado");
        const QStringList nada;
        auto falta = [](const QString& texto) { return QStringList{QStringLiteral("falta ") + texto}; };
        auto suelto = [](const QString& texto) { return QStringList{QStringLiteral("suelto ") + texto}; };
        QTest::newRow("translated and known") << "auto* l = new Texto(QStringLiteral(\"Guardar\"));" << nada;
        QTest::newRow("translated, no entry") << "avisar(this, t(QStringLiteral(\"Nada por aquí\")));"
                                              << falta(QStringLiteral("Nada por aquí"));
        QTest::newRow("gaps from arg") << "t(QStringLiteral(\"%1 avisos sin leer\").arg(n));"
                                       << falta(QStringLiteral("{} avisos sin leer"));
        QTest::newRow("gaps from a chain")
            << "throw FalloDispositivo(QStringLiteral(\"Activa el \") + aparato + QStringLiteral(\" ya.\"));"
            << falta(QStringLiteral("Activa el {} ya."));
        QTest::newRow("kept for later") << "const QString kFallo = QStringLiteral(\"Ha fallado algo.\");"
                                        << falta(QStringLiteral("Ha fallado algo."));
        QTest::newRow("a constant in a gap")
            << "static inline const QString donde = QStringLiteral(\"Guardar\");"
               "throw Fallo(QStringLiteral(\"Dalo en \") + Dispositivo::donde + u'.'); x = QStringLiteral(\"Guardar\");"
            << falta(QStringLiteral("Dalo en Guardar."));
        QTest::newRow("a thrown message") << "throw std::runtime_error(\"Sin sesión\");"
                                          << falta(QStringLiteral("Sin sesión"));
        QTest::newRow("a word in a table") << "const QList<Color> k = {{Qt::red, QStringLiteral(\"Rojo\")}};"
                                           << falta(QStringLiteral("Rojo"));
        QTest::newRow("both branches") << "t(si ? QStringLiteral(\"Guardar\") : QStringLiteral(\"Borrarlo\"));"
                                       << falta(QStringLiteral("Borrarlo"));
        QTest::newRow("template with data") << "ponerTitulo(t(QStringLiteral(\"Qué ve {}\"), {nombre}));"
                                            << falta(QStringLiteral("Qué ve {}"));
        QTest::newRow("label without layer") << "b->setToolTip(QStringLiteral(\"Rojo\"));"
                                             << suelto(QStringLiteral("Rojo"));
        QTest::newRow("label through the layer") << "b->setToolTip(t(QStringLiteral(\"Guardar\")));" << nada;
        QTest::newRow("untranslated Texto") << "new Texto(QStringLiteral(\"Un rato\"), this, false);"
                                            << suelto(QStringLiteral("Un rato"));
        QTest::newRow("Literal of a literal") << "new Literal(QStringLiteral(\"Sin datos\"));"
                                              << suelto(QStringLiteral("Sin datos"));
        QTest::newRow("notification") << "n.mostrar(1, QStringLiteral(\"No se ha enviado\"), t(x), carga);"
                                      << suelto(QStringLiteral("No se ha enviado"));
        QTest::newRow("server data") << "new Literal(json::texto(p, \"nombre\")); l->setText(nombre);" << nada;
        QTest::newRow("translated words and data")
            << "new Literal(t(QStringLiteral(\"Guardar\")) + u' ' + json::texto(p, \"nombre\"));" << nada;
        QTest::newRow("names") << "logo->setText(QStringLiteral(\"Korvela\")); a.setApplicationName(\"Korvela\");"
                               << nada;
        QTest::newRow("keys and names of objects")
            << "b->setObjectName(QStringLiteral(\"Guardar\")); json::texto(m, \"estado\"); crearPagina(\"Armazon\");"
            << nada;
        QTest::newRow("styles, paths, formats")
            << "b->setStyleSheet(QStringLiteral(\"color: red; border: none;\")); leer(\":/assets/demo/x.json\");"
               " d.toString(QStringLiteral(\"yyyy-MM-dd\"));"
            << nada;
        QTest::newRow("log line") << "qWarning().noquote() << \"Error sin recoger:\" << texto;" << nada;
        QTest::newRow("log line after a block")
            << "void f() { if (x) { return; } qWarning() << \"Error sin recoger:\" << texto; }" << nada;
        QTest::newRow("page names") << "const RegistroPagina r(QStringLiteral(\"Armazon\"), abrir);"
                                       " destino = QStringLiteral(\"Armazon\"); crearPagina(destino);"
                                    << nada;
        QTest::newRow("string operations") << "if (n.endsWith(QStringLiteral(\"Pagina\"))) return;" << nada;
        QTest::newRow("compared") << "if (w->objectName() == QStringLiteral(\"Avatar\")) return;" << nada;
        QTest::newRow("bytes") << "return QByteArrayLiteral(\"Not Found\");" << nada;
        QTest::newRow("marked line") << "enviar(QStringLiteral(\"Excepción desconocida\")); // sin traducir: al servidor"
                                     << nada;
        QTest::newRow("comments and includes") << "#include \"Guardar algo.h\"\n// avisar(this, \"Nada de nada\");\n"
                                                  "/* t(\"Nada de nada\") */"
                                               << nada;
        QTest::newRow("English") << "Q_UNUSED(x); const char* k = \"The operation was canceled\"; f(\"Segoe UI\");" << nada;
        QTest::newRow("glued pieces") << "avisar(this, t(que) + t(QStringLiteral(\" copiado.\")));"
                                      << QStringList{QStringLiteral("falta  copiado."), QStringLiteral("pegada")};
        QTest::newRow("one piece and data") << "avisar(this, t(QStringLiteral(\"Guardar\")) + u' ' + nombre);" << nada;
        QTest::newRow("a compared value shown by its key")
            << "void f() { const QRgb c = nota == \"rápida\" ? verde : nota == \"Guardar\" ? ambar : rojo;"
               " new Cifra(QStringLiteral(\"Guardar\"), x, json::texto(v, \"nota\")); }"
            << falta(QStringLiteral("rápida"));
        QTest::newRow("a compared value shown by its key, negated")
            << "void f() { if (estado != QLatin1String(\"en curso\")) return; avisar(this, json::texto(v, \"estado\")); }"
            << falta(QStringLiteral("en curso"));
        QTest::newRow("compared values mapped to texts")
            << "QString f(const QString& estado) { if (estado == QLatin1String(\"leido\")) return t(QStringLiteral(\"Guardar\"));"
               " return t(estado); }"
            << nada;
        QTest::newRow("a key inside another call")
            << "void f() { if (decision == QLatin1String(\"aprobar\")) return; confirmar(this, pregunta(json::texto(v, \"decision\")), x); }"
            << nada;
        QTest::newRow("a compared value never shown")
            << "void f() { if (estado == \"pendiente\") return; avisar(this, QStringLiteral(\"Guardar\")); l->setText(json::texto(v, \"estado\")); }"
            << nada;
        QTest::newRow("the same name shown in another function")
            << "QString f(const QString& estado) { if (estado == QLatin1String(\"hecho\")) return {}; return {}; }"
               " void g() { avisar(this, estado); }"
            << nada;
    }
    void lector()
    {
        using namespace coberturaIdioma;
        QFETCH(QString, codigo);
        QFETCH(QStringList, esperado);
        Diccionario d;
        d.entradas = {{QStringLiteral("Guardar"), QStringLiteral("Desa")}};
        Hallazgos h = leerFuente(QStringLiteral("x.cpp"), codigo);
        resolver(h.frases);
        QStringList visto;
        for (const QString& l : sinEntrada(h.frases, d, d))
            visto << QStringLiteral("falta ") + l.section(u'«', 1).section(u'»', 0, -2);
        for (const QString& l : sinCapa(h.frases))
            visto << QStringLiteral("suelto ") + l.section(u'«', 1).section(u'»', 0, -2);
        for (int i = 0; i < h.pegadas.size(); ++i)
            visto << QStringLiteral("pegada");
        QCOMPARE(visto, esperado);
    }

    void diccionariosCoherentes()
    {
        using namespace coberturaIdioma;
        const QStringList problemas = ca_.problemas + en_.problemas;
        informar(problemas, "faults in the dictionaries");
    }

    void cadaTextoTieneSusTraducciones()
    {
        using namespace coberturaIdioma;
        const QStringList faltan = sinEntrada(todo_.frases, ca_, en_);
        informar(faltan, "texts without their translations");
    }

    void ningunTextoSeMuestraSinLaCapa()
    {
        using namespace coberturaIdioma;
        const QStringList sueltos = sinCapa(todo_.frases);
        informar(sueltos, "texts shown without the language layer");
    }

    // What a line marks as not for translation is never a word the dictionaries translate.
    void ningunaMarcaCallaUnaTraduccion()
    {
        using namespace coberturaIdioma;
        const QStringList callados = marcasQueCallan(leerPrograma(), ca_, en_);
        informar(callados, "words marked untranslated that the dictionaries translate");
    }

    void ningunaFraseSePegaATrozos()
    {
        using namespace coberturaIdioma;
        const QStringList trozos = pegadas(todo_.pegadas);
        informar(trozos, "sentences glued from pieces");
    }

    // Spanish joins with "e" only before the sound of an i ("Korvela y Velmaro", "agua e hielo" is wrong
    // too: "hie" sounds as y); anywhere else it takes "y".
    void laConjuncionEVaAnteUnaI()
    {
        static const QRegularExpression e(QStringLiteral(R"((?<![\w./@-])e (?![iIíÍ]|[hH][iIíÍ](?![aeouáéó]))(\S+))"));
        QStringList mal;
        for (const auto& [texto, traduccion] : en_.entradas)
            for (auto it = e.globalMatch(texto); it.hasNext();)
                mal << QStringLiteral("«%1»: «e %2»").arg(texto, it.next().captured(1));
        coberturaIdioma::informar(mal, "texts joined with «e» before a word that does not sound as i");
    }

private:
    coberturaIdioma::Diccionario ca_;
    coberturaIdioma::Diccionario en_;
    coberturaIdioma::Hallazgos todo_;
};

QTEST_GUILESS_MAIN(PruebaTraducciones)
#include "prueba_traducciones.moc"
