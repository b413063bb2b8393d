#include "platform/core/Reflection.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace ls {

LS_REGISTER_COMPONENT(Canvas) {
    t.Field("referenceSize", &Canvas::referenceSize);
}

LS_REGISTER_COMPONENT(RectTransform) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

LS_REGISTER_COMPONENT(Label) {
    t.Field("text", &Label::text)
        .Field("fontSize", &Label::fontSize)
        .Field("color", &Label::color)
        .Field("alignment", &Label::alignment);
}

Canvas* Label::canvas() const {
    return GetComponentInParent<Canvas>();
}

LS_REGISTER_COMPONENT(Image) {
    t.Field("color", &Image::color)
        .Field("sprite", &Image::sprite)
        .Field("fillMethod", &Image::fillMethod)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
}

}  // namespace ls
