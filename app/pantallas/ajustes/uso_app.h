#pragma once
// Which screens of the app are used and which are not, from the anonymous daily counts every
// installation sends; for the boss. Only the period (7, 30 or 90 days) can be chosen.
// Registered as "UsoAppPagina".

#include <QPointer>
#include <QWidget>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

// The bar under a screen's row: filled to `fraccion` (0 to 1), 6 pixels high with round ends.
class BarraUso : public QWidget {
    Q_OBJECT
public:
    explicit BarraUso(double fraccion, QWidget* padre = nullptr);
    double fraccion() const { return fraccion_; }
    QSize sizeHint() const override { return {120, 6}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double fraccion_;
};

class UsoAppPagina : public Pagina {
    Q_OBJECT
public:
    static constexpr int kMaxPantallas = 25;

    explicit UsoAppPagina(Api* api, QWidget* padre = nullptr);

    int dias() const { return dias_; }
    void ponerDias(int dias);
    Cargador* cargador() const { return cargador_; }

private:
    void cargar();
    QWidget* construir(const Json& datos);

    QPointer<Api> api_;
    int dias_ = 30;
    Cargador* cargador_ = nullptr;
};
