// Ranking: the bars found, the likeliest first, patches of another bar's data left out.
#ifndef FIGURE_BARRANKING_H
#define FIGURE_BARRANKING_H

#include "barevidence.h"
#include "foundbar.h"

#include <vector>

struct RankedBar
{
    FoundBar bar;
    double score;
    BarEvidence evidence = {};
};

// The bar with its score: its strip's score, weighed up where its labels give a range.
RankedBar rankBar(FoundBar bar, double stripScore);

// The bars by score, the best first (in the order given where scores tie), without the strips
// that lie within another bar's data area, and without the data areas that are another bar's
// (one lies between, or is nearer to the area).
std::vector<FoundBar> rankBars(std::vector<RankedBar> ranked);

#endif
