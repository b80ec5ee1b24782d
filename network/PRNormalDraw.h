#pragma once
// A standard normal step from the calling thread's generator: the normal quantile
// of u·0.954 + 0.023 with u = rand()/32767, so about -1.995 to +1.995.

double PRNormalDraw();
