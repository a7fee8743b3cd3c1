#include "views/glyph_layout.h"

namespace zefo {

namespace {

int widthOf(const Rect& r) { return r.right - r.left; }
int heightOf(const Rect& r) { return r.bottom - r.top; }
bool isEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

void moveTo(Rect& r, int x, int y)
{
    r = {x, y, x + widthOf(r), y + heightOf(r)};
}

void offset(Rect& r, int dx, int dy) { r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// A lone rectangle: centred where it is smaller than client, cut to client's far edge where it is not.
void placeAlone(const Rect& client, Rect& r)
{
    moveTo(r, client.left, client.top);
    const int dw = widthOf(client) - widthOf(r);
    if (dw > 0)
        offset(r, dw / 2, 0);
    else
        r.right = client.right;
    const int dh = heightOf(client) - heightOf(r);
    if (dh > 0)
        offset(r, 0, dh / 2);
    else
        r.bottom = client.bottom;
}

void centreVertically(const Rect& client, Rect& r)
{
    const int dh = heightOf(client) - heightOf(r);
    if (dh > 0)
        offset(r, 0, dh / 2);
}

} // namespace

void LayoutTextGlyph(const Rect& client, Rect& text, Rect& glyph, int style)
{
    const bool hasText = !isEmpty(text);
    const bool hasGlyph = !isEmpty(glyph);
    if (hasText != hasGlyph) {
        placeAlone(client, hasText ? text : glyph);
        return;
    }
    if (!hasText)
        return;

    moveTo(text, client.left, client.top);
    moveTo(glyph, client.left, client.top);
    const int w = widthOf(client) - widthOf(glyph) - widthOf(text);   // the free width
    int glyphShift = 0;
    int textGap = 0;
    if (style == kGlyphLayoutEvenlySpaced) {
        glyphShift = w >= 0 ? w / 3 : w / 2;
        textGap = w >= 0 ? w / 3 : 0;
    } else if (style == kGlyphLayoutGlyphLeft) {
        glyphShift = w >= 0 ? 0 : w / 2;
        textGap = w >= 0 ? w / 2 : 0;
    } else {
        return;
    }
    offset(glyph, glyphShift, 0);
    offset(text, glyphShift + widthOf(glyph) + textGap, 0);
    centreVertically(client, text);
    centreVertically(client, glyph);
}

} // namespace zefo
