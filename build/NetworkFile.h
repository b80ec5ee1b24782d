#pragma once
// The stored deep-network file a build may name in its settings.

#include <string>

class PRNeuralNet;

// Loads the network file at `path` and then its weight file. Only a ".gpdnn"
// file is read: the path comes from a project file, which must not steer the
// run to any other file. Posts "Deep neural network file couldn't be opened at
// location: <path>", "Deep neural network has no inputs (<path>)" or, when the
// weights were read too, "Deep neural network read successfully: <path>";
// true only in the last case.
bool CheckDNNFile(PRNeuralNet& network, const std::wstring& path);
