/*
 * Shows the caption as a marquee: a timer owned by the label calls Scroll on each tick, and Scroll
 * shows the full text stored in caption_ starting one UTF-8 character further on. SetCaption
 * resets the position, SetActive starts or stops the timer, and SetInterval keeps the stored
 * interval and the timer's in step.
 */
#include "widgets/ScrollLabel.h"

#include "platform/rtl/CodePage.h"

#include <vector>

IMPLEMENT_CLASS(TScrollLabel)

TScrollLabel::TScrollLabel(TComponent* AOwner) : TLabel(AOwner), scrollTimer_(std::make_unique<TTimer>(nullptr))
{
    scrollTimer_->SetEnabled(false);
    scrollTimer_->SetInterval(interval_);
    scrollTimer_->OnTimer = [this](TObject* Sender) { Scroll(Sender); };
}

TScrollLabel::~TScrollLabel() = default;

bool TScrollLabel::Active() const { return scrollTimer_->Enabled(); }

void TScrollLabel::SetActive(bool Value) { scrollTimer_->SetEnabled(Value); }

void TScrollLabel::SetInterval(std::uint32_t Value)
{
    interval_ = Value;
    scrollTimer_->SetInterval(Value);
}

void TScrollLabel::SetCaption(const std::string& Value)
{
    caption_ = Value;
    scrollPos_ = 0;
    TLabel::SetCaption(Value);
}

void TScrollLabel::Scroll(TObject*)
{
    const std::vector<std::size_t> starts = rtl::Utf8CharacterStarts(caption_);
    ++scrollPos_;
    // For a three-character caption scrollPos_ runs 1, 2, 3, then back to 1. An empty caption
    // leaves starts empty, so the text is taken from byte 0.
    if (scrollPos_ > static_cast<int>(starts.size()))
        scrollPos_ = 1;
    const std::size_t from = starts.empty() ? 0 : starts[static_cast<std::size_t>(scrollPos_ - 1)];
    TLabel::SetCaption(caption_.substr(from));
    Repaint();
}
