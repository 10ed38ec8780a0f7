#pragma once
// A QrGrande wired to a session: its "Compartir" and "Imagen del QR" go to the session's device and its
// messages to the floating bar of `contexto`; a failure shows its message there.
//
//   auto* qr = new QrGrande(url, "Tu tarjeta", "…");
//   conectarQr(qr, this, api);

class Api;
class QrGrande;
class QWidget;

void conectarQr(QrGrande* qr, QWidget* contexto, Api* api);
