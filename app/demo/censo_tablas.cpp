/*
 * Holds the demonstration's places as five constant tables and hands them out as one set of views;
 * it does no matching itself. Each entry pairs a data set and a whole-key pattern with paths in
 * the answer and a reason. A figure may stand in two tables: "altas|clientes" of "/recomendar" is
 * listed as derived and again as permitted, and the second entry is what excuses a value typed by
 * hand there. Patterns must cover the full key, so pages that take a query spell it out, as in
 * "/negocio(\\?.*)?". WEB_NUMEROS joins with the literal after it, giving paths such as
 * "**.numeros.mes".
 */
#include "demo/censo.h"

namespace {

// Why a figure that counts is typed by hand: what it counts is not a record any page lists.
constexpr const char* kMedido = "lo mide un servicio de fuera: ninguna página lista lo que cuenta";
// The team's copies of the business both sets show, which another change builds from the client's set.

// The request keys of one business's own pages, in either set.
#define WEB_NUMEROS "**.numeros"

// clang-format off

// The figures that stand for other records: counts, sums, a period's figures and the texts that word them.
// Those a page's query asks for (a period's tickets, a quarter, the AI consumption of a span, a week of
// the agenda) the server counts from the records when it answers, so the sets never write them.
const demo::LugarCifra kDerivadas[] = {
    // The shell and the home pages.
    {"", "/yo|/inicio|/avisos", "sin_leer", "avisos sin leer"},
    {"cliente", "/inicio", "reservas.hoy|por_confirmar", "reservas de hoy y las que esperan confirmación"},
    {"cliente", "/inicio", "negocio.contactos.pendientes", "contactos sin contestar"},
    {"cliente", "/inicio", "primeros_pasos.hechos|total", "pasos hechos y pasos en total"},
    {"", "/inicio|/servicios/\\d+", "**.mejoras_disponibles", "mejoras que quedan este mes"},
    {"jefe", "/inicio", "necesitan_persona", "peticiones que esperan a una persona"},
    {"jefe", "/inicio", "proyectos.*.abiertas|servicios|sin_cobro|cobrado|pendiente", "lo que tiene abierto, contratado, cobrado y pendiente un cliente"},
    {"jefe", "/buscar", "resultados.0|1.texto", "los servicios de un cliente que encuentra la búsqueda"},

    // Payments and money.
    {"", "(/admin)?/pagos(\\?.*)?", "total", "total de la lista de pagos"},
    {"", "/servicios/\\d+", "servicio.total", "precio más extras"},
    {"", "/servicios/\\d+", "servicio.plan_pagos.total|pagado|falta|por_pedir", "lo que cobra el plan de pagos y lo que queda"},
    {"", "/servicios/\\d+", "servicio.proyecto.total_pagado", "lo pagado del proyecto"},
    {"", "/servicios/\\d+", "servicio.presupuesto.total", "la suma de las líneas del presupuesto"},
    {"", "/servicios/\\d+", "servicio.informes_usados", "informes usados este mes"},
    {"cliente", "/inicio", "sugerencias.*.precio", "el precio del producto de la tienda que sugiere"},
    {"cliente", "/portfolio", "proyectos.*.pack.precio", "el precio del pack de la tienda que da lo mismo"},
    {"jefe", "/equipo/prevision", "resumen.*", "lo que se espera cobrar"},
    {"jefe", "/equipo/prevision", "meses.*.total|seguro|a_mano|pedido|cobrado", "lo que se espera cobrar en un tramo"},
    {"jefe", "/equipo/prevision", "riesgos.*.texto", "los servicios de un riesgo"},
    {"jefe", "/equipo/prevision", "riesgos.1.importe", "lo que suman en un año las cuotas de un riesgo"},
    {"jefe", "/equipo/rentabilidad", "meses.*.cobrado|minutos", "lo cobrado y las horas de un mes"},
    {"jefe", "/equipo/rentabilidad", "clientes.*.ingresos|gastos|beneficio|minutos|por_hora", "lo que deja un cliente"},
    {"jefe", "/equipo/trimestre", "trimestres.*.facturas|gastos|tickets|gastos_sin_ticket|iva_supuesto|cobros_sin_factura", "lo que cuenta un trimestre"},
    {"cliente", "/gestoria", "periodos.*.documentos", "documentos de un trimestre"},
    {"jefe", "/equipo/horas", "minutos_hoy|minutos_total", "horas de hoy y en total"},
    {"jefe", "/equipo/margen", "clientes.*.ingresos_12m|horas_12m|margen_12m|recurrente_mes|horas_sin_tarifa|ia_redes_usd_mes", "lo que deja un cliente en un año"},
    {"jefe", "/equipo/codigos", "codigos.*.usos|descontado", "usos de un código y lo descontado"},
    {"jefe", "/resumen", "negocio.*", "las cifras del negocio"},
    {"jefe", "/resumen", "negocio.ingresos_6_meses.*.importe", "lo cobrado en un mes"},
    {"jefe", "/resumen", "operacion.*", "las cifras del trabajo"},
    {"jefe", "/resumen", "costes.ia_mes|ia_llamadas_mes|redes_mes", "lo gastado este mes"},

    // The team's pages.
    {"jefe", "/equipo/clientes", "clientes.*.servicios|abiertas|pendiente", "servicios, abiertas y pendiente de un cliente"},
    {"jefe", "/equipo/clientes/\\d+", "cliente.abiertas|cobrado|pendiente", "abiertas, cobrado y pendiente de un cliente"},
    {"jefe", "/equipo/clientes/\\d+", "cliente.falta.del_cliente", "lo que falta que mande el cliente"},
    {"jefe", "/servicios/121", "servicio.estado_texto", "la fase de un proyecto entre las suyas"},
    {"jefe", "/equipo/clientes/\\d+|/inicio", "**.servicios.*.estado_texto", "la fase de un proyecto entre las suyas"},
    {"jefe", "/equipo/dia", "resumen.*", "lo que espera respuesta hoy"},
    {"jefe", "/equipo/dia", "bloques.*.items.*.titulo", "lo que espera hoy, con lo que cuenta"},
    {"jefe", "/equipo/encuestas", "enviadas|respondidas|promotores|pasivos|detractores|nps|media", "las encuestas"},
    {"jefe", "/equipo/encuestas", "peticiones.total|a_la_primera|tras_arreglos|reabiertas|sin_contestar|porcentaje", "las peticiones terminadas"},
    {"jefe", "/equipo/encuestas", "peticiones.quien.*.total|a_la_primera|reabiertas|porcentaje", "las peticiones terminadas de cada uno"},
    {"jefe", "/equipo/tablero(\\?.*)?", "tablero.abiertas|hechas_mes|horas_medio", "las peticiones de la zona"},
    {"jefe", "/equipo/tablero(\\?.*)?", "tablero.responsables.*.abiertas|atascadas|hechas_mes|necesitan_persona", "las peticiones de cada uno"},
    {"jefe", "/equipo/tablero(\\?.*)?", "tablero.ia.ia_mes", "lo gastado en IA este mes"},
    {"jefe", "/equipo/tablero(\\?.*)?", "acierto.*.acierto|bien|mal", "cuánto acierta la IA"},
    {"jefe", "/equipo/embudo", "etapas.*.n", "clientes posibles en una etapa"},
    {"jefe", "/equipo/embudo", "semana.*", "clientes posibles de la semana"},
    {"jefe", "/equipo/lo-que-falta", "clientes.*.del_cliente|del_equipo", "lo que falta de cada lado"},
    {"jefe", "/equipo/campanas", "campanas.*.total|enviados|pendientes|omitidos|respuestas|bajas|rebotes|hoy", "lo que lleva una campaña"},
    {"jefe", "/equipo/campanas", "campanas.*.tasas.*", "las tasas de una campaña"},
    {"jefe", "/equipo/email-clientes", "clientes.*.contactos|enviados_mes|campanas_mes", "el correo de un cliente este mes"},
    {"jefe", "/equipo/redes-clientes", "clientes.*.para_aprobar", "publicaciones por aprobar"},
    {"", "/equipo/redes-clientes|/servicios/\\d+/redes", "**.uso.publicadas|programadas", "publicaciones del mes"},
    {"jefe", "/equipo/redes", "perfiles.*.listos", "vídeos listos para revisar"},
    {"jefe", "/equipo/aprobaciones", "grupos.*.items.*.aviso|detalle", "lo que cuenta un aviso"},
    {"jefe", "/equipo/precios(\\?.*)?", "subidas.*.servicios|avisados|aplicados", "los servicios de una subida"},
    {"jefe", "/equipo/puesta-a-punto", "puntos.*.detalle", "lo que falta de la puesta a punto"},
    {"jefe", "/equipo/control", "apagados|fallos", "procesos apagados y fallidos"},
    {"jefe", "/equipo/control", "servidor.certificados.pronto.**", "los certificados y dominios de los servicios que caducan pronto, con sus días"},
    {"jefe", "/equipo/dominios", "dominios.**", "los dominios de los servicios, con el día que caducan y lo que les queda"},
    {"jefe", "/equipo/vigilante", "webs.**", "las webs del servidor, con los días de su certificado"},
    {"jefe", "/equipo/control", "grupos.*.total|encendidos", "procesos de un grupo"},
    {"jefe", "/equipo/control", "whatsapp.*.hoy", "mensajes de hoy"},
    {"jefe", "/equipo/uso\\?.*", "total", "el uso de la app"},
    {"jefe", "/equipo/uso\\?.*", "moviles.total", "el uso de la app en móviles"},
    {"jefe", "/equipo/uso\\?.*", "por_rol.*", "el uso de la app de cada lado"},
    {"jefe", "/equipo/errores", "errores.*.n", "cuántas veces pasó un error"},
    {"jefe", "/equipo/respuestas(\\?.*)?", "respuestas.*.usos", "cuántas veces se usó una respuesta"},
    {"jefe", "/equipo/cuentas", "colaboradores.*.horas.*.minutos|importe|pagado|pendiente", "las horas de un colaborador en un mes"},
    {"jefe", "/equipo/ausencias", "yo", "días que le quedan"},

    // The agents.
    {"jefe", "/ecosistema", "zonas.*.agentes.*.pendientes", "tareas en cola"},
    {"jefe", "/ecosistema/vivo", "cifras.*", "lo que pasa ahora"},
    {"jefe", "/ecosistema/vivo", "zonas.*.agentes.*.cola|bloqueadas|ia_30min", "lo que lleva un agente"},
    {"jefe", "/ecosistema/mapa-ia", "resumen.*", "el consumo de treinta días"},
    {"jefe", "/ecosistema/mapa-ia", "**.consumo.llamadas|coste_usd", "el consumo de treinta días"},
    {"jefe", "/ecosistema/mapa-ia", "zonas.*.agentes", "agentes de una zona"},
    {"jefe", "/ecosistema/consumo-ia(\\?.*)?", "restante.pago_mes_usd|modelos_disponibles|modelos_total", "lo pagado y los modelos"},
    {"jefe", "/ecosistema/consumo-ia(\\?.*)?", "restante.*.*.queda_usd|quedan", "lo que queda hoy"},
    {"jefe", "/ecosistema/consumo-ia(\\?.*)?", "restante.redes.queda_usd", "lo que queda este mes"},

    // Administration.
    {"jefe", "/admin", "cifras.*", "las cifras de la administración"},
    {"jefe", "/admin/cuentas(\\?.*)?", "cuentas.*.servicios_activos|usuarios", "servicios y usuarios de una cuenta"},
    {"jefe", "/admin/catalogo", "planes.*.contratados", "clientes que tienen un plan"},
    {"jefe", "/admin/usuarios(\\?.*)?", "total", "usuarios de un grupo"},
    {"jefe", "/admin/servicios/\\d+", "servicio.mejoras_usadas", "mejoras usadas este mes"},

    // The business's own pages, in the client's set and as the team sees them.
    {"", "/negocio(\\?.*)?", "contactos.*", "los contactos de la web"},
    {"", "/negocio(\\?.*)?", "resenas.total|sin_responder|nuevas", "las reseñas"},
    {"cliente", "/negocio", "consejo.texto", "un consejo que cuenta los contactos"},
    {"", "/negocio(\\?.*)?", "modulos_pago.tiene.sms.usados", "mensajes del mes"},
    {"", "/negocio(\\?.*)?|/inicio|/servicios/\\d+", WEB_NUMEROS ".hoy|ayer|semana|semana_anterior|mes", "las visitas de un periodo"},
    {"", "/negocio(\\?.*)?|/inicio|/servicios/\\d+", WEB_NUMEROS ".acciones.*", "lo que hicieron los visitantes"},
    {"", "/negocio(\\?.*)?|/inicio|/servicios/\\d+", WEB_NUMEROS ".paginas.*.n", "las visitas de una página"},
    {"", "/negocio/zona(\\?.*)?", "yo.resenas", "las reseñas del negocio"},
    {"cliente", "/negocio/clientes", "total", "los clientes del negocio"},
    {"cliente", "/negocio/clientes", "personas.*.reservas|pedidos|mensajes", "lo que ha hecho cada cliente"},
    {"cliente", "/negocio/fidelizacion", "resumen.*", "las tarjetas y sus sellos"},
    {"cliente", "/negocio/stock", "bajos", "productos con poco"},
    {"cliente", "/negocio/objetivos", "objetivos.*.actual", "lo conseguido este mes"},
    {"cliente", "/negocio/equipo", "yo.minutos_mes", "lo trabajado este mes"},
    {"cliente", "/negocio/equipo", "equipo.*.minutos_mes", "lo trabajado este mes por cada uno"},
    {"", "/negocio/ficha(\\?.*)?", "ficha.tarjeta_vistas_30|resenas_clics_30", "visitas de treinta días"},
    {"cliente", "/bonos", "resumen.*", "los bonos activos y lo vendido"},
    {"cliente", "/bonos(/\\w+)?", "**.queda|sesiones_usadas|saldo_usado", "lo gastado de un bono"},
    {"cliente", "/recomendar", "altas|clientes", "lo que dio la recomendación"},
    {"", "/publicaciones(\\?.*)?", "usadas", "tandas de este mes"},
    {"cliente", "/servicios/\\d+/email", "contactos.reciben|bajas|rebotes|sin_confirmar", "los contactos del correo"},
    {"cliente", "/servicios/\\d+/email", "campanas_mes", "campañas de este mes"},
    {"cliente", "/servicios/\\d+/email", "mes.enviados|clics", "el correo de este mes"},
    {"cliente", "/servicios/\\d+/email", "mes.carritos.avisados|recuperados|importe", "las compras a medias de este mes"},
    {"cliente", "/servicios/\\d+/email", "campanas.*.total|enviados|clics", "lo que lleva una campaña"},
    {"cliente", "/servicios/\\d+/email", "secuencias.*.enviados", "lo que lleva un correo automático"},
    {"cliente", "/servicios/\\d+/email/campanas/\\d+", "campana.total|enviados|clics|bajas", "lo que lleva una campaña"},
    {"cliente", "/servicios/\\d+/email/campanas/\\d+", "destinatarios", "a cuántos llegaría la campaña ahora"},
    {"cliente", "/servicios/\\d+/chat", "uso", "conversaciones del mes"},
    {"", "/servicios/\\d+/cambios", "incluidos", "cambios que quedan este mes"},
    {"", "/servicios/\\d+/seo", "google.total", "las reseñas del negocio"},
    {"", "/servicios/\\d+/seo", "resumen.clics|impresiones", "lo que dan las búsquedas"},
    {"", "/servicios/\\d+/anuncios", "meses.*.total.*", "lo que dio un mes de anuncios"},
    {"", "/servicios/\\d+/estado", "sla.peticiones|en_plazo|fuera_de_plazo|horas_usadas", "las peticiones del mes"},
    {"", "/servicios/\\d+/estado", "flujos.lista.*.ejecuciones", "veces que se ejecutó un flujo"},
    {"", "/servicios/\\d+/estado", "sla.disponibilidad", "lo que funcionó la web, por sus caídas"},
    {"", "/proyectos/\\d+/codigo/\\d+/buscar-texto", "total|archivos", "lo que encontró la búsqueda"},
    {"", "/proyectos/\\d+/codigo/\\d+/buscar-texto", "resultados.*.total", "lo que encontró la búsqueda en un archivo"},
    {"", "/servicios/\\d+|/proyectos/codigo", "**.codigo.repos|bases|carpetas|autorizadas|cliente", "lo que tiene un proyecto de código"},
    {"jefe", "/proyectos/codigo", "proyectos.*.repos|bases|carpetas|autorizadas", "lo que tiene un proyecto de código"},
    {"", "/proyectos/\\d+/codigo\\?.*", "recursos.*.git.resumen", "cambios sin subir"},
};

// Why a count is typed by hand: the records it counts are kept by the server and no page lists them.
constexpr const char* kSinLista = "cuenta registros que el servidor guarda y ninguna página lista";
// Why a figure is typed by hand: it is worked out from others by more than a count or a sum.
constexpr const char* kCalculo = "sale de otras cifras por una cuenta que no es sumar";

// Typed by hand on purpose.
const demo::LugarCifra kPermitidas[] = {
    // Records the set does not list.
    {"cliente", "/recomendar", "altas|clientes", kSinLista},
    {"", "/inicio|/servicios/\\d+", "**.mejoras_disponibles", kSinLista},
    {"", "/servicios/\\d+", "servicio.informes_usados", kSinLista},
    {"jefe", "/admin/servicios/\\d+", "servicio.mejoras_usadas", kSinLista},
    {"", "/servicios/\\d+/cambios", "incluidos", kSinLista},
    {"", "/servicios/\\d+/estado", "sla.peticiones|en_plazo|fuera_de_plazo|horas_usadas", kSinLista},
    {"cliente", "/servicios/\\d+/chat", "uso", kSinLista},
    {"cliente", "/servicios/\\d+/email", "contactos.reciben|bajas|rebotes|sin_confirmar", kSinLista},
    {"cliente", "/servicios/\\d+/email", "mes.carritos.avisados|recuperados|importe", kSinLista},
    {"cliente", "/servicios/\\d+/email", "campanas.*.total|enviados|clics, secuencias.*.enviados", kSinLista},
    {"cliente", "/servicios/\\d+/email/campanas/\\d+", "campana.total|enviados|clics|bajas, destinatarios", kSinLista},
    {"", "/negocio(\\?.*)?", "contactos.respuesta_media_min", kSinLista},
    {"", "/negocio(\\?.*)?", "modulos_pago.tiene.sms.usados", kSinLista},
    {"cliente", "/negocio/fidelizacion", "resumen.sellos_mes|canjes_mes", kSinLista},
    {"cliente", "/negocio/equipo", "yo.minutos_mes, equipo.*.minutos_mes", "el servidor los cuenta al responder, del registro de jornada del mes"},
    {"jefe", "/inicio", "proyectos.3.*", "un proyecto propio, sin cliente que cobre ni pida"},
    {"jefe", "/equipo/prevision", "riesgos.1.importe", kCalculo},
    {"jefe", "/equipo/trimestre", "trimestres.*.*", kSinLista},
    {"jefe", "/equipo/margen", "clientes.*.horas_sin_tarifa", "el registro de horas no dice quién las hizo, ni si tiene tarifa"},
    {"jefe", "/equipo/margen", "clientes.*.ia_redes_usd_mes", "los registros del consumo de IA no dicen para qué cliente se gastó"},
    {"jefe", "/equipo/margen", "clientes.*.margen_12m", kCalculo},
    {"jefe", "/equipo/codigos", "codigos.*.usos|descontado", kSinLista},
    {"jefe", "/equipo/respuestas(\\?.*)?", "respuestas.*.usos", kSinLista},
    {"jefe", "/equipo/encuestas", "enviadas|promotores|pasivos|detractores", kSinLista},
    {"jefe", "/equipo/encuestas", "peticiones.a_la_primera|tras_arreglos|reabiertas|sin_contestar, peticiones.quien.*.total|a_la_primera|reabiertas", kSinLista},
    {"jefe", "/equipo/encuestas", "nps|media, peticiones.porcentaje, peticiones.quien.*.porcentaje", kCalculo},
    {"jefe", "/equipo/campanas", "campanas.*.omitidos|bajas|rebotes", kSinLista},
    {"jefe", "/equipo/campanas", "campanas.*.tasas.*", kCalculo},
    {"jefe", "/equipo/aprobaciones", "grupos.*.items.*.aviso|detalle", kSinLista},
    {"jefe", "/equipo/tablero(\\?.*)?", "**", "las peticiones de cada zona y persona no se listan con su responsable"},
    {"jefe", "/equipo/control", "whatsapp.*.hoy", kSinLista},
    {"jefe", "/equipo/cuentas", "colaboradores.*.horas.*.*", kSinLista},
    {"jefe", "/equipo/ausencias", "yo", kSinLista},
    {"jefe", "/equipo/embudo", "**", kSinLista},
    {"jefe", "/resumen", "operacion.clientes_nuevos_mes|respuesta_media_minutos", kSinLista},
    {"jefe", "/resumen", "costes.redes_mes", kSinLista},
    {"jefe", "/ecosistema/vivo", "cifras.ia_ultima_hora, zonas.*.agentes.*.cola|bloqueadas", kSinLista},
    {"jefe", "/ecosistema/mapa-ia", "funciones.*.consumo.*", kSinLista},
    {"jefe", "/ecosistema/consumo-ia(\\?.*)?", "restante.puente.*.quedan", kSinLista},
    {"cliente", "/servicios/101", "servicio.codigo.cliente", "cuenta piezas que el cliente no ve: están en el conjunto del equipo"},

    // Counted by Google: the page lists the latest reviews.
    {"", "/negocio(\\?.*)?", "resenas.total", kMedido},

    // Measured outside.
    {"", "/negocio(\\?.*)?|/inicio|/servicios/\\d+", WEB_NUMEROS ".mes", kMedido},
    {"", "/negocio(\\?.*)?|/inicio|/servicios/\\d+", WEB_NUMEROS ".acciones.whatsapp|llamada|email|mapa", kMedido},
    {"", "/negocio(\\?.*)?|/inicio|/servicios/\\d+", WEB_NUMEROS ".paginas.*.n", kMedido},
    {"", "/negocio/ficha(\\?.*)?", "ficha.tarjeta_vistas_30|resenas_clics_30", kMedido},
    {"", "/servicios/\\d+/seo", "resumen.clics|impresiones", kMedido},
    {"", "/servicios/\\d+/anuncios", "meses.*.total.*", kMedido},
    {"", "/servicios/\\d+/estado", "flujos.lista.*.ejecuciones", kMedido},
    {"jefe", "/equipo/uso\\?.*", "total", kMedido},
    {"jefe", "/equipo/uso\\?.*", "moviles.total", kMedido},
    {"jefe", "/equipo/uso\\?.*", "por_rol.*", kMedido},
    {"jefe", "/equipo/errores", "errores.*.n", kMedido},
    {"jefe", "/ecosistema/vivo", "zonas.*.agentes.*.ia_30min", kMedido},
};

// A record's own values.
const demo::LugarCifra kPropias[] = {
    // What names a record, places it or tells its time.
    {"", ".*", "**.id|*_id|*_ref|orden|i|linea|lat|lng|metros|radio|version", "un id, un orden o un lugar"},
    {"", ".*", "**.tamano|tamano_texto|kb|mb", "el tamaño de un archivo"},
    {"", ".*", "**.nombre|titulo|descripcion|direccion|mensaje|concepto|notas|nota|borrador|pregunta|preheader|asunto|ejemplo|lema", "lo que dice un registro de sí"},
    {"", ".*", "**.incluye|entregables.*", "lo que incluye un plan o un servicio"},
    {"", ".*", "**.limites.*", "un límite del plan"},
    {"", ".*", "**.cp|telefono|iban|tarjeta|cobro_auto|ip", "un dato de contacto o de pago"},
    // What a record costs or carries.
    {"", ".*", "**.precio|precio_mes|precio_anual|importe|reembolsado|senal|envio|base|iva|iva_tipo|tarifa|total_pagado", "un precio o un importe"},
    {"", ".*", "**.minutos|duracion|dias|meses|sesiones|cantidad|estrellas", "lo que dura, cuánto es o cuántas estrellas tiene un registro"},
    {"", ".*", "**.mejoras_mes|informes_mes|minimo|maximo|max|max_horas|limite|tope|tope_usd|cupo_diario|cupo_dia|limite_dia|limite_rebotes|capacidad|maximo_mes|gratis_desde", "un límite o un cupo"},

    // What a record says of itself, page by page.
    // Measurements of a day, a page or a network, taken outside and shown as they came.
    {"", ".*", "**.numeros.serie.*.n", "las visitas de un día"},
    {"", "/equipo/redes", "perfiles.*.redes.*.serie.*.n, perfiles.*.redes.*.seguidores|vistas|periodo", "lo que mide una red"},
    {"", "/equipo/redes", "perfiles.*.mejores|publicados.*.vistas|me_gusta", "lo que mide una red de una publicación"},
    {"", "/servicios/\\d+/redes", "redes|publicados.*.seguidores|vistas", "lo que mide una red"},
    {"", "/servicios/\\d+/seo", "busquedas|palabras.*.*", "lo que mide el buscador de una búsqueda"},
    {"", "/servicios/\\d+/seo", "resumen.posicion", "la posición media en el buscador"},
    {"", "/servicios/\\d+/estado", "monitor.**, velocidad.**, copias.guardadas|texto", "lo que mide la vigilancia de la web"},
    {"", "/servicios/\\d+/estado", "sla.disponibilidad_objetivo|bolsa_horas, sla.respuesta_horas.*", "lo que promete el acuerdo de servicio"},
    {"", "/negocio/zona(\\?.*)?", "total|resenas_mediana|nota_media|con_web_pct|web_buena_pct|mas_resenas_que_pct|radio_km", "lo que mide el buscador de la zona"},
    {"", "/negocio(\\?.*)?", "resenas.nota_antes", "la nota de la lectura anterior"},
    {"jefe", "/equipo/uso\\?.*", "serie.*.n, pantallas.*.veces, moviles.android|ios", "lo que mide la app de un día o de una pantalla"},
    {"jefe", "/equipo/control", "servidor.**", "lo que mide el servidor"},
    {"jefe", "/equipo/leads/cerca", "leads.*.resenas", "las reseñas de un negocio cercano"},
    {"jefe", "/ecosistema/consumo-ia(\\?.*)?", "registros.*.*", "una llamada a la IA"},
    {"jefe", "/ecosistema/vivo", "ultimo.*.que", "la última llamada a la IA"},

    // What a record, a message or a setting says.
    {"", "/buscar", "resultados.*.texto", "lo que dice un resultado de sí: un importe, un precio"},
    {"", "/negocio\\?cuenta=\\d+|/inicio", "**.consejo.texto", "un consejo"},
    {"jefe", ".*", "**.estado_texto", "un estado en palabras"},
    {"jefe", "/equipo/campanas", "campanas.*.sectores.*.*", "lo que lleva una campaña en un sector"},
    {"", "/avisos", "avisos.*.datos.*, avisos.*.texto", "lo que dijo un aviso al llegar y adónde lleva"},
    {"", "/contactos/\\d+", "contacto.datos.**, contacto.notas.*.texto", "lo que escribió el cliente o el negocio"},
    {"", "/peticiones/\\d+", "peticion.mensajes.*.texto", "un mensaje"},
    {"", "/peticiones/\\d+", "peticion.valoracion.reabierta_veces", "las veces que el cliente reabrió la petición"},
    {"", "/cuenta", "dos_pasos.codigos", "los códigos de reserva que le quedan"},
    {"", "/pagos", "pagos.*.rectificativas.*.total", "el importe de una factura rectificativa"},
    {"", ".*", "**.cambios.*.detalle.**", "un cambio guardado en el historial"},
    {"", "/servicios/\\d+", "servicio.cambios_precio.*.de|a", "un cambio de precio"},
    {"", "/servicios/\\d+", "servicio.presupuesto.porcentaje_inicio", "lo que se paga al empezar"},
    {"", "/servicios/\\d+", "servicio.modulos.*.items.*.valor", "lo que dice un módulo"},
    {"", "/servicios/\\d+/anuncios", "anuncios.*.archivo|texto", "un anuncio"},
    {"", "/servicios/\\d+/redes", "calendario.items.*.texto", "una publicación"},
    {"cliente", "/servicios/\\d+/chat(/\\d+)?", "ajustes.info, conversacion.mensajes.*.texto", "lo que sabe el chat y lo que se dijo"},
    {"cliente", "/servicios/\\d+/email", "ajustes.*, secuencias.*.texto", "los ajustes del correo"},
    {"", "/publicaciones(\\?.*)?", "mes", "las tandas que da el plan cada mes"},
    {"", "/publicaciones(\\?.*)?", "tandas.*.publicaciones.*.texto", "una publicación"},
    {"cliente", "/bonos", "ofertas.regalo.importes.*", "los importes de una tarjeta regalo"},
    {"cliente", "/reservas", "datos.*", "los ajustes de las reservas"},
    {"cliente", "/negocio", "modulos_pago.tiene.sms.incluidos", "los mensajes que da el plan"},
    {"cliente", "/negocio/agenda", "items.*.texto", "lo que dice una cita"},
    {"cliente", "/negocio/fidelizacion", "ajustes.*, tarjetas.*.sellos|necesarios|canjes", "los ajustes y lo que lleva una tarjeta"},
    {"cliente", "/negocio/fidelizacion/tarjeta/\\w+", "tarjeta.sellos|necesarios|canjes", "lo que lleva una tarjeta"},
    {"cliente", "/negocio/objetivos", "objetivos.*.meta", "la meta de un objetivo"},
    {"cliente", "/negocio/pedidos", "domicilio.tiempo, pedidos.*.total, pedidos.*.items.*.c", "un pedido y lo que tarda"},
    {"cliente", "/negocio/promociones", "promociones.*.texto", "una promoción"},
    {"cliente", "/negocio/stock/\\d+/historial", "historial.*.cambio", "un movimiento del almacén"},
    {"cliente", "/negocio/tickets(\\?.*)?", "tickets.*.total", "el total de un ticket"},
    {"jefe", "/negocio/zona\\?.*", "consejo", "un consejo para la zona"},
    {"jefe", "/ecosistema/chat", "mensajes.*.texto", "un mensaje"},
    {"jefe", "/ecosistema/confirmaciones", "confirmaciones.*.detalle", "lo que pide confirmar"},
    {"jefe", "/ecosistema/mapa-ia", "modelos.*.entrada_m, agentes.*.latido_minutos", "el precio de un modelo y cada cuánto late un agente"},
    {"jefe", "/equipo/bandeja(\\?.*)?", "items.*.texto", "un mensaje"},
    {"jefe", "/equipo/campanas", "campanas.*.motivo_pausa, campanas.*.dias.*.enviados", "lo que envió una campaña un día y por qué paró"},
    {"jefe", "/equipo/codigos", "codigos.*.porcentaje|usos_max", "un código de descuento"},
    {"jefe", "/equipo/encuestas", "peticiones.ultimas.*.reabierta_veces", "las veces que se reabrió una petición"},
    {"jefe", "/equipo/lo-que-falta", "espera_dias", "los días entre dos peticiones al cliente"},
    {"jefe", "/equipo/muestras", "**", "una petición de ejemplo"},
    {"jefe", "/equipo/oportunidades", "ideas.*.motivo", "por qué se propone"},
    {"jefe", "/equipo/plantillas", "**", "una plantilla de proyecto"},
    {"jefe", "/equipo/precios(\\?.*)?", "subidas.*.porcentaje, subidas.*.clientes.*.servicios.*.precio_antes|precio_nuevo, vista.*.precio_antes|precio_nuevo",
     "una subida de precio"},
    {"jefe", "/equipo/prevision", "posibles.presupuestos.*.total", "el total de un presupuesto"},
    {"jefe", "/equipo/redes", "perfiles.*.aprendido.reglas.*", "lo aprendido"},
    {"jefe", "/equipo/relevos(\\?.*)?", "**.texto", "una nota de relevo"},
    {"jefe", "/equipo/rentabilidad", "tipos_iva.*", "un tipo de IVA"},
    {"jefe", "/equipo/webs|/servicios/\\d+", "**.problemas.*, **.detalles.*.valor, propias.*.texto", "lo que ve la vigilancia de una web"},
    {"jefe", "/resumen", "costes.quibo_credito|redes_limite, alertas.*.texto", "un saldo, un límite y una alerta"},
};

// What the server works out when it answers, from figures the sets state or derive.
const demo::LugarCifra kAlResponder[] = {
    {"cliente", "/negocio/objetivos", "objetivos.*.porcentaje|estado", "lo conseguido ante la meta y el ritmo del mes"},
};

// Texts whose numbers are a file's own content.
const demo::LugarCifra kContenidos[] = {
    {"", ".*", "**.base64|contenido|pila", "lo que guarda un archivo"},
};

// clang-format on

#undef WEB_NUMEROS

} // namespace

namespace demo {

// The braces fill TablasCenso by position, so this order must follow its fields: derived,
// permitted, own, contents, worked out on answering. The five fields share one type, so a swap
// would still compile and change the verdicts: with the last two exchanged,
// "objetivos.*.porcentaje|estado" would pass as a file's content instead of being a fault when
// typed. The arrays above are declared in another order, with kAlResponder before kContenidos. The
// spans copy nothing; they view arrays that live as long as the program, so they and pointers to
// their entries, like those in Censo::usados, stay valid after the call.
TablasCenso tablasCenso() { return {kDerivadas, kPermitidas, kPropias, kContenidos, kAlResponder}; }

} // namespace demo
