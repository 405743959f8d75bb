#include "section/midline.h"

#include <cassert>
#include <cmath>
#include <initializer_list>

namespace lomi::section {

namespace {

MidlineModel makeModel(std::initializer_list<MidlinePoint> nodes, std::initializer_list<MidlineWall> walls,
                       bool closed) {
    assert(nodes.size() <= maxMidlineNodes && walls.size() <= maxMidlineWalls);
    MidlineModel model;
    for (const MidlinePoint& node : nodes) model.nodes[model.nodeCount++] = node;
    for (const MidlineWall& wall : walls) model.walls[model.wallCount++] = wall;
    model.closed = closed;
    return model;
}

// The flange on top, the web from the flange's midline down to its foot.
MidlineModel modelP2(const DimensionLetters& d) {
    const double webX = d.W + d.T / 2, flangeY = d.H + d.F / 2;
    return makeModel({{webX, flangeY}, {0, flangeY}, {d.B, flangeY}, {webX, 0}},
                     {{.from = 0, .to = 1, .thickness = d.F},
                      {.from = 0, .to = 2, .thickness = d.F},
                      {.from = 0, .to = 3, .thickness = d.T}},
                     false);
}

MidlineModel modelP3(const DimensionLetters& d) {
    const double webX = d.X + d.T / 2, topY = d.S + d.H + d.F / 2, bottomY = d.S / 2;
    return makeModel(
        {{webX, topY}, {d.X - d.W, topY}, {d.X - d.W + d.B, topY}, {webX, bottomY}, {0, bottomY}, {d.C, bottomY}},
        {{.from = 0, .to = 1, .thickness = d.F},
         {.from = 0, .to = 2, .thickness = d.F},
         {.from = 0, .to = 3, .thickness = d.T},
         {.from = 3, .to = 4, .thickness = d.S},
         {.from = 3, .to = 5, .thickness = d.S}},
        false);
}

MidlineModel modelP4(const DimensionLetters& d) {
    const double leftWebX = d.X + d.T / 2, rightWebX = d.X + d.T + d.Z + d.L / 2;
    const double topY = d.S + d.H + d.F / 2, bottomY = d.S / 2;
    const double topLeft = d.X - d.W, topRight = d.X - d.W + d.B;
    if (d.S == 0) {
        // Two webs under one flange, standing on the base.
        return makeModel(
            {{leftWebX, topY}, {rightWebX, topY}, {topLeft, topY}, {topRight, topY}, {leftWebX, 0}, {rightWebX, 0}},
            {{.from = 0, .to = 1, .thickness = d.F},
             {.from = 0, .to = 2, .thickness = d.F},
             {.from = 1, .to = 3, .thickness = d.F},
             {.from = 0, .to = 4, .thickness = d.T},
             {.from = 1, .to = 5, .thickness = d.L}},
            false);
    }
    return makeModel({{leftWebX, bottomY},
                      {rightWebX, bottomY},
                      {rightWebX, topY},
                      {leftWebX, topY},
                      {topLeft, topY},
                      {topRight, topY},
                      {0, bottomY},
                      {d.C, bottomY}},
                     {{.from = 0, .to = 1, .thickness = d.S, .inCell = true},
                      {.from = 1, .to = 2, .thickness = d.L, .inCell = true},
                      {.from = 2, .to = 3, .thickness = d.F, .inCell = true},
                      {.from = 3, .to = 0, .thickness = d.T, .inCell = true},
                      {.from = 3, .to = 4, .thickness = d.F},
                      {.from = 2, .to = 5, .thickness = d.F},
                      {.from = 0, .to = 6, .thickness = d.S},
                      {.from = 1, .to = 7, .thickness = d.S}},
                     true);
}

double wallLength(const MidlineModel& model, const MidlineWall& wall) {
    const MidlinePoint a = model.nodes[wall.from], b = model.nodes[wall.to];
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Twice the area the cell's midline encloses and ∮ds/t round it.
struct CellLoop {
    double doubleArea = 0, lengthOverThickness = 0;
};

CellLoop cellLoop(const MidlineModel& model) {
    CellLoop loop;
    for (std::size_t i = 0; i < model.wallCount; ++i) {
        const MidlineWall& wall = model.walls[i];
        if (!wall.inCell) continue;
        const MidlinePoint a = model.nodes[wall.from], b = model.nodes[wall.to];
        loop.doubleArea += a.x * b.y - b.x * a.y;
        loop.lengthOverThickness += wallLength(model, wall) / wall.thickness;
    }
    return loop;
}

using NodeValues = std::array<double, maxMidlineNodes>;

// The sectorial coordinate at the nodes about `pole`, 0 at node 0:
// dω = (r − ψ/t) ds, r the distance of the pole from the wall's line
// (positive counter-clockwise), ψ = 2A/∮ds/t the cell's shear flow per unit
// twist on its walls and 0 on the outstands. A node is set by the first wall
// that reaches it, so the wall closing the cell leaves node 0 as it was.
NodeValues sectorialCoordinates(const MidlineModel& model, MidlinePoint pole) {
    const CellLoop loop = model.closed ? cellLoop(model) : CellLoop{};
    const double cellFlow = model.closed ? loop.doubleArea / loop.lengthOverThickness : 0.0;
    NodeValues omega{};
    std::array<bool, maxMidlineNodes> reached{};
    reached[0] = true;
    for (std::size_t i = 0; i < model.wallCount; ++i) {
        const MidlineWall& wall = model.walls[i];
        assert(reached[wall.from]);
        if (reached[wall.to]) continue;
        const MidlinePoint a = model.nodes[wall.from], b = model.nodes[wall.to];
        const double swept = (a.x - pole.x) * (b.y - a.y) - (a.y - pole.y) * (b.x - a.x);  // r·l
        const double flow = wall.inCell ? cellFlow * wallLength(model, wall) / wall.thickness : 0.0;
        omega[wall.to] = omega[wall.from] + swept - flow;
        reached[wall.to] = true;
    }
    return omega;
}

// ∫ f g dA over a wall of area `area` along which f and g vary linearly.
double productIntegral(double area, double f1, double f2, double g1, double g2) {
    return area * (2 * f1 * g1 + f1 * g2 + f2 * g1 + 2 * f2 * g2) / 6;
}

}  // namespace

MidlineModel midlineModel(const DimensionSet& dimensions) {
    const DimensionLetters d = lettersOf(dimensions);
    switch (dimensions.family) {
        case Family::P2: return modelP2(d);
        case Family::P3: return modelP3(d);
        case Family::P4: return modelP4(d);
    }
    return {};
}

SectorialProperties sectorialProperties(const MidlineModel& model) {
    double area = 0, firstX = 0, firstY = 0;
    for (std::size_t i = 0; i < model.wallCount; ++i) {
        const MidlineWall& wall = model.walls[i];
        const MidlinePoint a = model.nodes[wall.from], b = model.nodes[wall.to];
        const double wallArea = wall.thickness * wallLength(model, wall);
        area += wallArea;
        firstX += wallArea * (a.x + b.x) / 2;
        firstY += wallArea * (a.y + b.y) / 2;
    }
    if (!(area > 0)) return {};
    const MidlinePoint centroid{firstX / area, firstY / area};

    // Second moments about the model's centroid and the sectorial products
    // of a first pole at node 0.
    const MidlinePoint firstPole = model.nodes[0];
    const NodeValues omega = sectorialCoordinates(model, firstPole);
    double ixx = 0, iyy = 0, ixy = 0, omegaX = 0, omegaY = 0;
    for (std::size_t i = 0; i < model.wallCount; ++i) {
        const MidlineWall& wall = model.walls[i];
        const double wallArea = wall.thickness * wallLength(model, wall);
        const double x1 = model.nodes[wall.from].x - centroid.x, x2 = model.nodes[wall.to].x - centroid.x;
        const double y1 = model.nodes[wall.from].y - centroid.y, y2 = model.nodes[wall.to].y - centroid.y;
        const double w1 = omega[wall.from], w2 = omega[wall.to];
        ixx += productIntegral(wallArea, y1, y2, y1, y2);
        iyy += productIntegral(wallArea, x1, x2, x1, x2);
        ixy += productIntegral(wallArea, x1, x2, y1, y2);
        omegaX += productIntegral(wallArea, w1, w2, x1, x2);
        omegaY += productIntegral(wallArea, w1, w2, y1, y2);
    }
    const double determinant = ixx * iyy - ixy * ixy;
    if (!(determinant > 0)) return {};

    // Moving the pole by (dx, dy) changes ω by −dx·y + dy·x + const; the
    // shear centre is the pole whose ω has no product with x or with y.
    SectorialProperties result{.found = true,
                               .shearCentre = {firstPole.x + (iyy * omegaY - ixy * omegaX) / determinant,
                                               firstPole.y + (ixy * omegaY - ixx * omegaX) / determinant}};

    const NodeValues aboutShearCentre = sectorialCoordinates(model, result.shearCentre);
    double sum = 0, sumOfSquares = 0;
    for (std::size_t i = 0; i < model.wallCount; ++i) {
        const MidlineWall& wall = model.walls[i];
        const double length = wallLength(model, wall);
        const double wallArea = wall.thickness * length;
        const double w1 = aboutShearCentre[wall.from], w2 = aboutShearCentre[wall.to];
        sum += wallArea * (w1 + w2) / 2;
        sumOfSquares += productIntegral(wallArea, w1, w2, w1, w2);
        if (length == 0) continue;
        const MidlinePoint a = model.nodes[wall.from], b = model.nodes[wall.to];
        const double start = ((a.x - result.shearCentre.x) * (b.x - a.x) + (a.y - result.shearCentre.y) * (b.y - a.y)) /
                             length;  // q at the wall's start
        const double end = start + length;
        result.thicknessWarping +=
            wall.thickness * wall.thickness * wall.thickness / 12 * (end * end * end - start * start * start) / 3;
    }
    // Normalised: the constant that makes ∫ω dA vanish taken off.
    result.midlineWarping = sumOfSquares - sum * sum / area;
    return result;
}

double cellTorsionConstant(const MidlineModel& model) {
    if (!model.closed) return 0;
    const CellLoop loop = cellLoop(model);
    // 4A² = (2A)².
    return loop.doubleArea * loop.doubleArea / loop.lengthOverThickness;
}

}  // namespace lomi::section
