#pragma once
// The chooser's tree of groups and experiments, built from the experiment map without widgets: an
// experiment without sensors is a group, one with sensors a leaf. Groups are placed by the order of
// ids, as the scenario files of a chapter are numbered.
#include <QString>
#include <map>
#include <vector>

#include "Experiment.h"

class tExperimentTree {
public:
    enum Picture { Group = 0, Leaf = 1 };
    struct Node {
        int id = -1;
        QString name;
        int picture = Leaf;
        int parent = -1;  // index of the parent node, -1 at the top level
    };

    // Nodes in insertion order; a node's children follow in the order they were added.
    static std::vector<Node> Build(const std::map<int, tMyExperiment>& experiments);
};
