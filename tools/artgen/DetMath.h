#pragma once
// Elementary functions from plain IEEE arithmetic (range reduction plus polynomials), so the generated
// content does not depend on the C library's versions of sin, exp and friends, which may round the last
// bit differently from one library or processor to the next. Accuracy is a few ulp: plenty for pictures
// and sounds.

#include <cmath>

namespace art::dm {

constexpr double PI = 3.14159265358979323846;
constexpr double LN2 = 0.69314718055994530942;

// exp(x) = 2^k e^r with |r| <= ln2 / 2; e^r by its Taylor series to the 13th power.
inline double Exp(double aX)
{
    if (aX > 700.0) {
        return HUGE_VAL;
    }
    if (aX < -700.0) {
        return 0.0;
    }
    double k = std::floor(aX / LN2 + 0.5);
    double r = aX - k * LN2;
    // Horner form of the Taylor polynomial to r^12.
    double sum = 1.0 / 479001600.0;
    static constexpr double INV_FACT[12] = {1.0 / 39916800.0, 1.0 / 3628800.0, 1.0 / 362880.0, 1.0 / 40320.0, 1.0 / 5040.0, 1.0 / 720.0,
                                            1.0 / 120.0, 1.0 / 24.0, 1.0 / 6.0, 0.5, 1.0, 1.0};
    for (double c : INV_FACT) {
        sum = sum * r + c;
    }
    return std::ldexp(sum, int(k));
}

// log(x) = e ln2 + 2 atanh(s) with x = m 2^e, m in [sqrt(1/2), sqrt(2)), s = (m - 1) / (m + 1).
inline double Log(double aX)
{
    if (!(aX > 0.0)) {
        return aX == 0.0 ? -HUGE_VAL : NAN;
    }
    int e = 0;
    double m = std::frexp(aX, &e); // [0.5, 1)
    if (m < 0.70710678118654752) {
        m *= 2.0;
        --e;
    }
    double s = (m - 1.0) / (m + 1.0), s2 = s * s;
    // 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...), |s| < 0.172: eleven terms, in Horner form.
    double sum = 1.0 / 21.0;
    static constexpr double INV_ODD[10] = {1.0 / 19.0, 1.0 / 17.0, 1.0 / 15.0, 1.0 / 13.0, 1.0 / 11.0,
                                           1.0 / 9.0, 1.0 / 7.0, 1.0 / 5.0, 1.0 / 3.0, 1.0};
    for (double c : INV_ODD) {
        sum = sum * s2 + c;
    }
    return double(e) * LN2 + 2.0 * s * sum;
}

inline double Log2(double aX) { return Log(aX) / LN2; }

inline double Pow(double aX, double aY)
{
    if (aX <= 0.0) {
        return aX == 0.0 && aY > 0.0 ? 0.0 : (aY == 0.0 ? 1.0 : 0.0);
    }
    return Exp(aY * Log(aX));
}

// sin and cos after reduction by multiples of pi / 2 (two-part constant keeps the remainder accurate).
inline void SinCos(double aX, double& aS, double& aC)
{
    const double P1 = 1.5707963267341256, P2 = 6.077100506506192e-11;
    double k = std::floor(aX / (PI * 0.5) + 0.5);
    double r = (aX - k * P1) - k * P2;
    double r2 = r * r;
    // Taylor polynomials in Horner form, |r| <= pi / 4.
    double s = -1.0 / 1307674368000.0, c = 1.0 / 87178291200.0;
    static constexpr double SC[6] = {1.0 / 6227020800.0, -1.0 / 39916800.0, 1.0 / 362880.0, -1.0 / 5040.0, 1.0 / 120.0, -1.0 / 6.0};
    static constexpr double CC[6] = {-1.0 / 479001600.0, 1.0 / 3628800.0, -1.0 / 40320.0, 1.0 / 720.0, -1.0 / 24.0, 0.5};
    for (int i = 0; i < 6; ++i) {
        s = s * r2 + SC[i];
        c = c * r2 + CC[i];
    }
    s = r + r * r2 * s;
    c = 1.0 - r2 * c;
    long q = long(k) & 3L;
    switch (q) {
    case 0: aS = s; aC = c; break;
    case 1: aS = c; aC = -s; break;
    case 2: aS = -s; aC = -c; break;
    default: aS = -c; aC = s; break;
    }
}

inline double Sin(double aX)
{
    double s, c;
    SinCos(aX, s, c);
    return s;
}

inline double Cos(double aX)
{
    double s, c;
    SinCos(aX, s, c);
    return c;
}

// atan for t in [0, 1] by reduction around tan(pi / 12) and an odd series.
inline double AtanUnit(double aT)
{
    const double TAN15 = 0.26794919243112270, SQRT3 = 1.7320508075688773;
    double offset = 0.0;
    if (aT > TAN15) {
        aT = (aT * SQRT3 - 1.0) / (aT + SQRT3);
        offset = PI / 6.0;
    }
    // |t| <= tan(pi / 12): the alternating odd series to t^25, in Horner form.
    double t2 = aT * aT;
    double sum = 1.0 / 25.0;
    static constexpr double AC[12] = {-1.0 / 23.0, 1.0 / 21.0, -1.0 / 19.0, 1.0 / 17.0, -1.0 / 15.0, 1.0 / 13.0,
                                      -1.0 / 11.0, 1.0 / 9.0, -1.0 / 7.0, 1.0 / 5.0, -1.0 / 3.0, 1.0};
    for (double c : AC) {
        sum = sum * t2 + c;
    }
    return offset + aT * sum;
}

inline double Atan2(double aY, double aX)
{
    if (aX == 0.0 && aY == 0.0) {
        return 0.0;
    }
    double ax = std::fabs(aX), ay = std::fabs(aY);
    double a = ay <= ax ? AtanUnit(ay / ax) : PI * 0.5 - AtanUnit(ax / ay);
    if (aX < 0.0) {
        a = PI - a;
    }
    return aY < 0.0 ? -a : a;
}

inline double Asin(double aX) { return Atan2(aX, std::sqrt(std::fmax(0.0, 1.0 - aX * aX))); }

inline double Tanh(double aX)
{
    if (aX > 20.0) {
        return 1.0;
    }
    if (aX < -20.0) {
        return -1.0;
    }
    double e = Exp(2.0 * aX);
    return (e - 1.0) / (e + 1.0);
}

} // namespace art::dm
