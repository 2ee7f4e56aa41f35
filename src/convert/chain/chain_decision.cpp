#include "convert/chain/chain_decision.h"

#include "convert/chain/classify.h"
#include "convert/chain/tolerances.h"
#include "convert/colours/tvc_colors.h"

namespace korvanta {

// The chain says which test decided; the test's entry in kChainTests says which slider it
// compared with and how, filled in with this pixel's channels and the current slider value.
ChainDecision DecideColor(RgbPixel pixel, const ColorTolerances& t) {
  const ChainResult chain = RunChain(pixel, t);
  const ChainTestInfo& info = ChainTestOf(chain.test);
  ChainDecision decision;
  decision.color = chain.color;
  decision.test = chain.test;
  decision.tolerance = info.tolerance;
  decision.comparisonCount = info.comparisonCount;
  for (int i = 0; i < info.comparisonCount; ++i) {
    const SliderComparison& c = info.comparisons[static_cast<std::size_t>(i)];
    const int slider = t[static_cast<std::size_t>(info.tolerance)];
    decision.comparisons[static_cast<std::size_t>(i)] = {
        c.channel, c.channel == 'R' ? pixel.red : c.channel == 'G' ? pixel.green : pixel.blue,
        c.op, c.half ? slider >> 1 : slider};
  }
  return decision;
}

Message DecisionText(const ChainDecision& decision) {
  if (decision.test == ChainTest::kGrey) return MessageId::DecidedGreyRule;
  if (decision.tolerance < 0 || decision.tolerance >= static_cast<int>(kToleranceInfo.size())) {
    return MessageId::DecidedNoTest;
  }
  // The sliders are named after their colours, in TVC order without grey and the second black.
  const int colour = decision.tolerance < 7 ? decision.tolerance : decision.tolerance + 2;
  std::string text;
  for (int i = 0; i < decision.comparisonCount; ++i) {
    const ChainComparison& c = decision.comparisons[static_cast<std::size_t>(i)];
    if (i > 0) text += ", ";
    text += c.channel;
    text += ' ';
    text += std::to_string(c.value);
    text += c.op == CompareOp::kLess ? " < " : c.op == CompareOp::kGreater ? " > " : " ≥ ";
    text += std::to_string(c.threshold);
  }
  return Message(MessageId::DecidedBySlider, TvcColorMessage(colour), text);
}

}  // namespace korvanta
