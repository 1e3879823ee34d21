/*
 * Turns the experiments, taken in id order, into a flat list in one pass, linking each node to its
 * parent by index, so a parent stands before its children.
 */
#include "tExperimentTree.h"

std::vector<tExperimentTree::Node> tExperimentTree::Build(const std::map<int, tMyExperiment>& experiments) {
    std::vector<Node> nodes;
    std::map<int, int> groups;  // group id -> node index
    int parent = -1;            // the current parent node
    auto groupNode = [&](int id) {
        auto it = groups.find(id);
        return it == groups.end() ? -1 : it->second;
    };
    for (const auto& [id, e] : experiments) {
        if (!e.Visible) continue;
        // Climbs a single level, not up to a matching ancestor; the lookup below runs only from
        // the top level.
        if (parent >= 0 && e.ParentID != nodes[parent].id) parent = nodes[parent].parent;
        if (parent < 0 && groups.count(e.ParentID)) parent = groups[e.ParentID];
        if (!e.Sensors.empty()) {
            parent = groupNode(e.ParentID);
            nodes.push_back({id, e.Name, Leaf, parent});
        } else {
            nodes.push_back({id, e.Name, Group, parent});
            parent = int(nodes.size()) - 1;
            groups[id] = parent;
        }
    }
    return nodes;
}
