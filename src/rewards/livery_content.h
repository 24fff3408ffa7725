#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

/// One paint scheme of content/liveries.json.
struct Livery {
    int item = 0;
    std::string name;
    glm::vec4 body{1.0f};
    glm::vec4 stripe{1.0f};
    std::vector<int> trains;
};

/// The paint schemes the watch-to-unlock popup offers, in file order; none when the file is
/// refused (the popup then has nothing to offer).
const std::vector<Livery>& LoadLiveries();
