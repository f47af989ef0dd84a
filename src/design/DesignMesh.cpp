/*
 * Builds the design model of a survey. It checks the electrodes, takes the median
 * nearest-neighbour distance as the spacing, and chooses between a line section, a borehole
 * section and a 3-D layout. It then places the electrodes in that frame and lays cells over them:
 * uniform across the layout and, for surface layouts, thickening with depth. Without padding the
 * cells are widened by 1.2 per try until they fit maxCells; with padding, Pad extends the grid
 * outwards and no cell limit applies.
 */
#include "design/DesignMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Edges from `from` to `to` in steps of about `width` (the last step adjusted to land on `to`).
std::vector<double> Uniform(double from, double to, double width) {
    // There is at least one step. From 0 to 10 with width 3, lround(3.33) = 3 steps give edges 0,
    // 3.33, 6.67, 10.
    const int32_t steps = std::max(1, static_cast<int32_t>(std::lround((to - from) / width)));
    std::vector<double> edges;
    for (int32_t i = 0; i <= steps; ++i) edges.push_back(from + (to - from) * i / steps);
    return edges;
}

// Layer edges from 0: the first `width` thick, each next one `growth` times thicker, until
// `depth` is reached.
std::vector<double> Layers(double width, double growth, double depth) {
    std::vector<double> edges{0.0};
    double t = width;
    while (edges.back() < depth * (1.0 - 1e-9)) {
        edges.push_back(std::min(edges.back() + t, depth));
        // A last sliver thinner than half a layer joins the layer above.
        if (depth - edges.back() < 0.5 * t * growth && edges.back() < depth) edges.back() = depth;
        t *= growth;
    }
    return edges;
}

// Extends sorted edges outwards, cells growing by `growth`, to `reach` beyond each chosen end.
void Pad(std::vector<double>& edges, bool before, bool after, double reach) {
    const double growth = 1.4;
    if (after) {
        // Needs at least two edges. The first padding cell is 1.4 times the outermost cell, and
        // the last one may pass the reach.
        double t = edges[edges.size() - 1] - edges[edges.size() - 2];
        const double end = edges.back() + reach;
        while (edges.back() < end) edges.push_back(edges.back() + (t *= growth));
    }
    if (before) {
        double t = edges[1] - edges[0];
        const double end = edges.front() - reach;
        std::vector<double> front;
        double e = edges.front();
        while (e > end) front.push_back(e -= (t *= growth));
        // The front edges were collected going outwards, so they are inserted reversed to keep all
        // edges ascending.
        edges.insert(edges.begin(), front.rbegin(), front.rend());
    }
}

// Sorts a copy. For an even count it returns the upper of the two middle values, and it needs a
// non-empty list.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

TDesignGeometry BuildDesignGeometry(const TSurvey& survey, const TMeshOptions& options,
                                    std::string& why) {
    TDesignGeometry g;
    const auto& e = survey.Electrodes;
    if (e.size() < 2) {
        why = "the layout needs at least 2 electrodes";
        return g;
    }
    // Nearest-neighbour distances (3-D, depth included).
    std::vector<double> nearest;
    for (size_t i = 0; i < e.size(); ++i) {
        double best = std::numeric_limits<double>::infinity();
        for (size_t j = 0; j < e.size(); ++j) {
            if (i == j) continue;
            const double dx = e[i].X - e[j].X, dy = e[i].Y - e[j].Y,
                         dz = survey.Borehole ? e[i].Z - e[j].Z : 0.0;
            best = std::min(best, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
        // The negated test also stops on NaN. Off boreholes depth is ignored, so two electrodes
        // above each other count as standing in one place.
        if (!(best > 0.0)) {
            why = "electrode " + std::to_string(e[i].Number) + " stands where another one stands";
            return g;
        }
        nearest.push_back(best);
    }
    const double a = Median(nearest);
    g.spacing = a;

    TDesignMesh& mesh = g.mesh;
    // The direction of the farthest pair from the first electrode: the line's axis if all lie on
    // one line.
    size_t far = 0;
    double farDistance = 0.0;
    for (size_t i = 1; i < e.size(); ++i) {
        const double d = std::hypot(e[i].X - e[0].X, e[i].Y - e[0].Y);
        if (d > farDistance) farDistance = d, far = i;
    }
    bool line = true;
    // An electrode is off the line when its distance across the axis (its cross product with the
    // unit axis) exceeds a millionth of the farthest distance.
    if (!survey.Borehole && farDistance > 0.0) {
        const double ux = (e[far].X - e[0].X) / farDistance, uy = (e[far].Y - e[0].Y) / farDistance;
        for (const TSurveyElectrode& p : e)
            if (std::abs(-(p.X - e[0].X) * uy + (p.Y - e[0].Y) * ux) > 1e-6 * farDistance)
                line = false;
        if (line) {
            mesh.originX = e[0].X;
            mesh.originY = e[0].Y;
            mesh.axisUX = ux;
            mesh.axisUY = uy;
            mesh.axisVX = -uy;
            mesh.axisVY = ux;
        }
    }
    // Boreholes and 3-D layouts keep the default axes with a zero origin, so u is X as given, and
    // v is Y in 3-D.
    if (survey.Borehole) {
        mesh.originX = 0.0;
        mesh.originY = 0.0;
    }
    mesh.threeD = !survey.Borehole && !line;
    if (mesh.threeD) {
        mesh.originX = 0.0;
        mesh.originY = 0.0;
    }
    for (const TSurveyElectrode& p : e) {
        TDesignElectrode d;
        d.number = p.Number;
        const double x = p.X - mesh.originX, y = p.Y - mesh.originY;
        if (mesh.threeD) {
            d.u = x;
            d.v = y;
        } else if (survey.Borehole) {
            d.u = x;
        } else {
            d.u = x * mesh.axisUX + y * mesh.axisUY;
        }
        d.depth = survey.Borehole ? std::max(0.0, p.Z) : 0.0;
        g.electrodes.push_back(d);
    }

    double umin = std::numeric_limits<double>::infinity(), umax = -umin, vmin = umin,
           vmax = -umin, dmax = 0.0;
    for (const TDesignElectrode& d : g.electrodes) {
        umin = std::min(umin, d.u), umax = std::max(umax, d.u);
        vmin = std::min(vmin, d.v), vmax = std::max(vmax, d.v);
        dmax = std::max(dmax, d.depth);
    }
    // The extent is at least the spacing, so the padding reach is never 0.
    const double extent = std::max({umax - umin, vmax - vmin, dmax, a});

    double width = a / 2.0;
    for (;;) {
        // An ev of one zero-width interval gives a section a single cell row along v, with v and
        // dv left at 0.
        std::vector<double> eu, ev{0.0, 0.0}, ed;
        if (survey.Borehole) {
            // Electrodes all in one borehole (one u) get 4 spacings on each side; several
            // boreholes get one spacing beyond the outer ones.
            const double margin = umax > umin ? a : 4.0 * a;
            eu = Uniform(umin - margin, umax + margin, width);
            ed = Uniform(0.0, dmax + a, width);
        } else if (mesh.threeD) {
            eu = Uniform(umin, umax, width);
            ev = Uniform(vmin, vmax, width);
            ed = Layers(width, 1.1, std::max(2.0 * a, 0.3 * std::max(umax - umin, vmax - vmin)));
        } else {
            eu = Uniform(umin, umax, width);
            ed = Layers(width, 1.1, std::max(2.0 * a, 0.25 * (umax - umin)));
        }
        if (options.padding) {
            const double reach = options.paddingFactor * extent;
            Pad(eu, true, true, reach);
            if (mesh.threeD) Pad(ev, true, true, reach);
            Pad(ed, false, true, reach);
        }
        const size_t count = (eu.size() - 1) * (ev.size() - 1 > 0 ? ev.size() - 1 : 1) *
                             (ed.size() - 1);
        // Only an unpadded mesh is coarsened; a padded mesh is kept at any size.
        if (!options.padding && count > static_cast<size_t>(options.maxCells)) {
            width *= 1.2;
            continue;
        }
        mesh.cells.clear();
        const size_t nv = mesh.threeD ? ev.size() - 1 : 1;
        // Cells are stored depth layer by depth layer, then v row by row, with u fastest: cell (i,
        // j, k) sits at (k * nv + j) * nu + i.
        for (size_t k = 0; k + 1 < ed.size(); ++k)
            for (size_t j = 0; j < nv; ++j)
                for (size_t i = 0; i + 1 < eu.size(); ++i) {
                    TDesignCell c;
                    c.u = 0.5 * (eu[i] + eu[i + 1]);
                    c.du = eu[i + 1] - eu[i];
                    c.depth = 0.5 * (ed[k] + ed[k + 1]);
                    c.ddepth = ed[k + 1] - ed[k];
                    if (mesh.threeD) {
                        c.v = 0.5 * (ev[j] + ev[j + 1]);
                        c.dv = ev[j + 1] - ev[j];
                    }
                    mesh.cells.push_back(c);
                }
        break;
    }
    return g;
}
