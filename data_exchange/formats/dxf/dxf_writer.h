#pragma once
// ASCII DXF drawings of points, texts and polylines: a header, the line-type and text-style
// tables and one ENTITIES section. Layers exist only by name on the entities.
#include <string>
#include <vector>

namespace formats {

struct DxfPoint {
    int id = -1;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    std::string layer;

    DxfPoint() = default;
    DxfPoint(std::string layerName, double px, double py, double pz)
        : x(px), y(py), z(pz), layer(std::move(layerName)) {}
};

struct DxfText {
    DxfPoint point;  // insertion point; its layer is not used
    std::string text;
    std::string layer;
};

struct DxfPolyline {
    bool closed = false;
    std::vector<DxfPoint> vertices;
    std::string layer;
};

// 1 when the whole file was written; 0 when it could not be (nothing is left behind then).
int WriteDxfFile(const std::string& path, const std::vector<DxfPoint>& points,
                 const std::vector<DxfText>& texts, const std::vector<DxfPolyline>& polylines);

// The drawing as bytes, CR LF line ends.
std::string FormatDxf(const std::vector<DxfPoint>& points, const std::vector<DxfText>& texts,
                      const std::vector<DxfPolyline>& polylines);

// Entity and block writers, appending to `out`.
void WriteDxfHeader(std::string& out);
void WriteDxfLineTypes(std::string& out);
void WriteDxfPoint(std::string& out, const std::string& layer, double x, double y, double z);
void WriteDxfText(std::string& out, const std::string& layer, const std::string& text, double x,
                  double y, double z, double height);
void WriteDxfPolyline(std::string& out, const std::vector<double>& xs,
                      const std::vector<double>& ys, const std::vector<double>& zs,
                      const std::string& layer, const std::string& lineType, bool closed,
                      double width);

}  // namespace formats
