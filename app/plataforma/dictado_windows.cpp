/*
 * Turns WinRT continuous recognition into Reconocedor's signals. escuchar() creates a recogniser,
 * attaches its handlers, compiles the dictation constraint and starts the session only when that
 * succeeds. The handlers pass their news through avisar to this object's thread, where the texts
 * in estado_ are updated and the signals emitted. parar() only requests the stop; the session's
 * Completed event then leads to terminado().
 */
#include "dictado_windows.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <winrt/Windows.Foundation.Collections.h>
#include <winrt/Windows.Foundation.h>
#include <winrt/Windows.Globalization.h>
#include <winrt/Windows.Media.SpeechRecognition.h>

using namespace winrt::Windows::Media::SpeechRecognition;

struct ReconocedorWindows::Estado {
    std::optional<SpeechRecognizer> reconocedor;
    QString dicho;      // the final segments of this listening
    QString hipotesis;  // the segment being heard
};

namespace {
QString q(const winrt::hstring& h)
{
    return QString::fromWCharArray(h.c_str(), static_cast<qsizetype>(h.size()));
}
} // namespace

ReconocedorWindows::ReconocedorWindows(QObject* padre) : Reconocedor(padre), estado_(std::make_unique<Estado>()) {}
// Defaulted here, where Estado is complete, because unique_ptr needs the full type to delete it.
ReconocedorWindows::~ReconocedorWindows() = default;

bool ReconocedorWindows::iniciar()
{
    return SpeechRecognizer::SupportedTopicLanguages().Size() > 0;
}

QStringList ReconocedorWindows::idiomas()
{
    QStringList r;
    try {
        // If the enumeration throws, the tags gathered so far are returned.
        for (const auto& l : SpeechRecognizer::SupportedTopicLanguages())
            r.append(q(l.LanguageTag()));
    } catch (...) {
    }
    return r;
}

void ReconocedorWindows::escuchar(const QString& idioma, int maximoS, int silencioS)
{
    QPointer<ReconocedorWindows> vivo(this);
    // WinRT raises its events on other threads, so the work is queued to this object's thread and
    // `vivo` is tested again when it runs.
    auto avisar = [vivo](auto&& f) { QMetaObject::invokeMethod(vivo.data(), [vivo, f] { if (vivo) f(*vivo); }, Qt::QueuedConnection); };
    try {
        estado_->reconocedor = idioma.isEmpty()
            ? SpeechRecognizer()
            : SpeechRecognizer(winrt::Windows::Globalization::Language(winrt::hstring(reinterpret_cast<const wchar_t*>(idioma.utf16()))));
        auto& r = *estado_->reconocedor;
        r.Constraints().Append(SpeechRecognitionTopicConstraint(SpeechRecognitionScenario::Dictation, L"dictado"));
        r.Timeouts().EndSilenceTimeout(std::chrono::seconds(silencioS));
        estado_->dicho.clear();
        estado_->hipotesis.clear();
        r.HypothesisGenerated([avisar](auto const&, SpeechRecognitionHypothesisGeneratedEventArgs const& a) {
            const QString h = q(a.Hypothesis().Text());
            avisar([h](ReconocedorWindows& yo) {
                yo.estado_->hipotesis = h;
                // A hypothesis is shown after the final words but not stored among them: "hola"
                // plus "que tal" emits "hola que tal" while `dicho` stays "hola".
                Q_EMIT yo.texto((yo.estado_->dicho + u' ' + h).trimmed());
            });
        });
        auto sesion = r.ContinuousRecognitionSession();
        sesion.AutoStopSilenceTimeout(std::chrono::seconds(silencioS));
        QTimer::singleShot(std::chrono::seconds(maximoS), this, [this] { parar(); });
        sesion.ResultGenerated([avisar](auto const&, SpeechContinuousRecognitionResultGeneratedEventArgs const& a) {
            const QString t = q(a.Result().Text());
            avisar([t](ReconocedorWindows& yo) {
                // A final segment joins `dicho` for good and clears the hypothesis it replaces;
                // trimming removes the leading space of the first segment.
                yo.estado_->dicho = (yo.estado_->dicho + u' ' + t).trimmed();
                yo.estado_->hipotesis.clear();
                Q_EMIT yo.texto(yo.estado_->dicho);
            });
        });
        sesion.Completed([avisar](auto const&, auto const&) { avisar([](ReconocedorWindows& yo) { Q_EMIT yo.terminado(); }); });
        r.CompileConstraintsAsync().Completed([avisar, sesion](auto const& op, winrt::Windows::Foundation::AsyncStatus) {
            try {
                if (op.GetResults().Status() == SpeechRecognitionResultStatus::Success) {
                    sesion.StartAsync();
                    return;
                }
            } catch (...) {
            }
            // Reached when compiling fails or throws: no session will complete, so the end is
            // announced here.
            avisar([](ReconocedorWindows& yo) { Q_EMIT yo.terminado(); });
        });
    } catch (...) {
        Q_EMIT terminado();
    }
}

void ReconocedorWindows::parar()
{
    try {
        if (estado_->reconocedor)
            estado_->reconocedor->ContinuousRecognitionSession().StopAsync();
    } catch (...) {
    }
}
