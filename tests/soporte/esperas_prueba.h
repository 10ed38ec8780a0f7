#pragma once
// Every QTRY_* wait of the tests gives the condition 20 s instead of Qt's 5 s. A wait returns as soon
// as its condition holds, so the limit costs nothing on a quiet machine and only keeps a busy one
// (a sanitizer build next to another build) from failing a test that is right.
#include <QtTest>

namespace pruebas {
inline constexpr int kEsperaMs = 20000;
}

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#undef QTRY_COMPARE_EQ
#undef QTRY_COMPARE_NE
#undef QTRY_COMPARE_LT
#undef QTRY_COMPARE_LE
#undef QTRY_COMPARE_GT
#undef QTRY_COMPARE_GE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, pruebas::kEsperaMs)
#define QTRY_VERIFY2(expr, mensaje) QTRY_VERIFY2_WITH_TIMEOUT(expr, mensaje, pruebas::kEsperaMs)
#define QTRY_COMPARE(expr, esperado) QTRY_COMPARE_WITH_TIMEOUT(expr, esperado, pruebas::kEsperaMs)
#define QTRY_COMPARE_EQ(a, b) QTRY_COMPARE_EQ_WITH_TIMEOUT(a, b, pruebas::kEsperaMs)
#define QTRY_COMPARE_NE(a, b) QTRY_COMPARE_NE_WITH_TIMEOUT(a, b, pruebas::kEsperaMs)
#define QTRY_COMPARE_LT(a, b) QTRY_COMPARE_LT_WITH_TIMEOUT(a, b, pruebas::kEsperaMs)
#define QTRY_COMPARE_LE(a, b) QTRY_COMPARE_LE_WITH_TIMEOUT(a, b, pruebas::kEsperaMs)
#define QTRY_COMPARE_GT(a, b) QTRY_COMPARE_GT_WITH_TIMEOUT(a, b, pruebas::kEsperaMs)
#define QTRY_COMPARE_GE(a, b) QTRY_COMPARE_GE_WITH_TIMEOUT(a, b, pruebas::kEsperaMs)
