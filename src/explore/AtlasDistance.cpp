/*
 * Plain arithmetic behind the Distance Calculator. It computes the great-circle distance by the
 * spherical law of cosines and formats results and coordinates as text. It also works out the
 * whole-degree steps the globe takes and the quarter roll of the inset map. Every function is
 * static and keeps no state. The coordinate helpers pass their degrees through WithinDegrees
 * first, so raw values from the place list or the globe are clamped to range, and NaN becomes 0.
 */
#include "explore/AtlasDistance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Worked example: (0, 0) to (0, 1) gives a cosine of cos 1°, an angle of 1 degree, 69.11 miles
// (69) and 69.11 / 0.6214 = 111.2 kilometres (111).
void CAtlasDistance::Compute(double dLat1, double dLon1, double dLat2, double dLon2, long& nMiles, long& nKilometres)
{
    // Both outputs are zeroed first, so every early return below reports 0 and 0.
    nMiles = 0;
    nKilometres = 0;
    if (dLat1 == dLat2 && dLon1 == dLon2)
        return;
    // Only exactly +90.0 is moved; -90 and values near the pole are left as given.
    if (dLat1 == 90.0)
        dLat1 = 89.9;
    if (dLat2 == 90.0)
        dLat2 = 89.9;
    const double dLon = (dLon2 - dLon1) / kDegreesPerRadian;
    const double a1 = dLat1 / kDegreesPerRadian;
    const double a2 = dLat2 / kDegreesPerRadian;
    // Two nearly equal points can round the cosine just past 1, where acos has no value.
    const double dCos = std::clamp(std::sin(a1) * std::sin(a2) + std::cos(a1) * std::cos(a2) * std::cos(dLon), -1.0, 1.0);
    const double dMiles = std::acos(dCos) * kDegreesPerRadian * kMilesPerDegree;
    // A NaN coordinate makes the result non-finite; the outputs then stay 0.
    if (!std::isfinite(dMiles))
        return;
    // The cast truncates toward zero: 69.9 miles shows as 69.
    nMiles = static_cast<long>(dMiles);
    nKilometres = static_cast<long>(dMiles / kMilesPerKilometre);
}

// With 12345 the text becomes "12,345". Only one comma is ever inserted, so 1234567 becomes
// "1234,567".
CString CAtlasDistance::ResultText(long nValue, BOOL bBothChosen)
{
    char sz[32];
    std::snprintf(sz, sizeof(sz), "%ld", nValue);
    CString str(sz);
    // A zero result is blank until both places are chosen; with both chosen it shows "0".
    if (str == "0" && !bBothChosen)
        return CString();
    // The minus sign is not counted as a digit: -1234 gives "-1,234", while -123 stays "-123".
    const int nDigits = str.GetLength() - (nValue < 0 ? 1 : 0);
    if (nDigits > 3)
        str = str.Left(str.GetLength() - 3) + "," + str.Right(3);
    return str;
}

// A leading '-' is dropped and the hemisphere letter is chosen from it. The rest of each text is
// kept exactly as given, so an empty latitude yields " N, ".
CString CAtlasDistance::PlaceText(const CString& strLatitude, const CString& strLongitude)
{
    CString str;
    if (!strLatitude.IsEmpty() && strLatitude[0] == '-')
        str = strLatitude.Mid(1) + " S, ";
    else
        str = strLatitude + " N, ";
    if (!strLongitude.IsEmpty() && strLongitude[0] == '-')
        str += strLongitude.Mid(1) + " W";
    else
        str += strLongitude + " E";
    return str;
}

namespace {

// A value of degrees kept within -dLimit..dLimit, 0 for a value that is no number.
double WithinDegrees(double dValue, double dLimit)
{
    // NaN is tested first because std::clamp returns NaN unchanged: every comparison with it is
    // false.
    return std::isnan(dValue) ? 0.0 : std::clamp(dValue, -dLimit, dLimit);
}

CString PointPart(double dValue, double dLimit, char chPositive, char chNegative)
{
    dValue = WithinDegrees(dValue, dLimit);
    const long nWhole = static_cast<long>(dValue);
    const long nHundredths = std::labs(static_cast<long>((dValue - static_cast<double>(nWhole)) * 100.0));
    char sz[48];
    std::snprintf(sz, sizeof(sz), "%ld.%02ld %c", std::labs(nWhole), nHundredths % 100,
                  dValue < 0.0 ? chNegative : chPositive);
    return CString(sz);
}

}  // namespace

CString CAtlasDistance::PointText(double dLatitude, double dLongitude)
{
    return PointPart(dLatitude, 90.0, 'N', 'S') + ", " + PointPart(dLongitude, 180.0, 'E', 'W');
}

int CAtlasDistance::WholeLatitude(double dDegrees)
{
    return static_cast<int>(WithinDegrees(dDegrees, 90.0));
}

int CAtlasDistance::WholeLongitude(double dDegrees)
{
    return static_cast<int>(WithinDegrees(dDegrees, 180.0));
}

// The whole part is clamped as a longitude (±180) even for latitude text. Only the first digit
// after the first '.' is read: "12.7" gives 13, and "-0.5" gives -1.
int CAtlasDistance::DegreesFromText(const char* pszText)
{
    if (pszText == NULL)
        return 0;
    const double d = std::atof(pszText);
    int n = WholeLongitude(d);
    const char* pDot = std::strchr(pszText, '.');
    if (pDot != NULL && pDot[1] >= '5' && pDot[1] <= '9')
        n += (d < 0.0) ? -1 : 1;
    return n;
}

// Latitude 10 and 50 gives 30, and -50 and -10 gives -30. A mixed-sign latitude pair -30 and 40
// gives -30 + 70 / 2 = 5. Longitude -80 and 60 spans 140, so the middle is -10. Longitude -170 and
// 170 spans 340, which is 175 or more, so the turn goes across with nCount (360 - 340) / 2 = 10.
CAtlasDistance::Turn CAtlasDistance::Middle(int a, int b, BOOL bLongitude)
{
    const int nLimit = bLongitude ? 180 : 90;
    a = std::clamp(a, -nLimit, nLimit);
    b = std::clamp(b, -nLimit, nLimit);
    Turn turn;
    turn.bDown = a > b;
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    if (low > 0 && high > 0) {
        turn.nMiddle = low + (high - low) / 2;
    } else if (low <= 0 && high <= 0) {
        turn.nMiddle = low + (std::abs(low) - std::abs(high)) / 2;
    } else if (!bLongitude) {
        turn.nMiddle = low + (std::abs(low) + high) / 2;
    } else {
        const int span = high + std::abs(low);
        if (span < 175) {
            turn.nMiddle = low + span / 2;
        } else {
            turn.bAcross = TRUE;
            turn.nCount = (360 - span) / 2;
        }
    }
    return turn;
}

// One wrap only: 183 becomes -177, -181 becomes 179, and exactly 180 becomes -180.
int CAtlasDistance::WrapLongitude(int nDegrees)
{
    if (nDegrees >= 180)
        nDegrees -= 360;
    else if (nDegrees < -179)
        nDegrees += 360;
    return nDegrees;
}

// Example: a turn of 178 going east becomes 183, which wraps to -177. A turn of -178 going west
// becomes -184, which wraps to 176. The tilt does not wrap; it stops at ±90.
void CAtlasDistance::RingStep(RingPart nPart, int& nTilt, int& nTurn)
{
    switch (nPart) {
    case ringUp:
        nTilt = std::min(nTilt + 5, 90);
        break;
    case ringDown:
        nTilt = std::max(nTilt - 5, -90);
        break;
    case ringEast:
        nTurn += 5;
        if (nTurn > 180)
            nTurn -= 360;
        break;
    case ringWest:
        nTurn -= 6;
        if (nTurn < -180)
            nTurn += 360;
        break;
    case ringNone:
        break;
    }
}

// With width 199, r is 100: longitude -180 maps to 0, 0 maps to 100, 90 maps to 150, and 180 maps
// to 200.
int CAtlasDistance::InsetX(double dLongitude, int nWidth)
{
    const int r = (nWidth + 1) / 2;
    return static_cast<int>(r + r * WithinDegrees(dLongitude, 180.0) / 180.0);
}

// Latitude 90 maps to the top row (0), 0 to the middle, and -90 to 2 * (nHeight / 2).
int CAtlasDistance::InsetY(double dLatitude, int nHeight)
{
    const int h2 = nHeight / 2;
    return static_cast<int>(h2 - h2 * WithinDegrees(dLatitude, 90.0) / 90.0);
}

// Example: width 199 gives q = 50. An x of 30 rolled by 1 quarter becomes -20, which wraps to 180.
int CAtlasDistance::RolledX(int x, int nRoll, int nWidth)
{
    const int q = (nWidth + 1) / 4;
    x -= nRoll * q;
    if (x < 0)
        x += 4 * q;
    return x;
}

// The quarter width is at least 1, so a tiny width never divides by zero. The fixed pairs are
// decided first: with width 199 (q = 50), x offsets 120 and 160 lie in quarters 2 and 3 and roll
// by 1.
int CAtlasDistance::InsetRoll(int x1, int x2, int nWidth)
{
    const int q = std::max(1, (nWidth + 1) / 4);
    const int a = std::clamp(x1 / q, 0, 3);  // quarters 0..3 (first..fourth)
    const int b = std::clamp(x2 / q, 0, 3);
    const auto pair = [a, b](int m, int n) { return (a == m && b == n) || (a == n && b == m); };
    if (pair(2, 3))
        return 1;
    if (pair(0, 3) || pair(3, 3))
        return 2;
    if (pair(0, 0) || pair(0, 1))
        return 3;
    int nBest = 0;
    int nBestGap = -1;
    // Any other pair tries every roll and keeps the smallest gap; the strict < keeps the earliest
    // roll on a tie.
    for (int nRoll = 0; nRoll < 4; ++nRoll) {
        const int nGap = std::abs(RolledX(x1, nRoll, nWidth) - RolledX(x2, nRoll, nWidth));
        if (nBestGap < 0 || nGap < nBestGap) {
            nBest = nRoll;
            nBestGap = nGap;
        }
    }
    return nBest;
}
