#pragma once
// The headless program's answers to the questions a run asks (a busy document
// while publishing, a failed code conversion): try again a few times, then skip.

void InstallCliPrompts();
