// Flat or lit (one directional light plus flat ambient), then the camera's grey blend.
precision mediump float;

in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_texture;
uniform int u_lit;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform float u_grey;

out vec4 o_color;

void main() {
  vec4 color = v_color * texture(u_texture, v_uv);
  if (u_lit == 1) {
    float diffuse = max(dot(normalize(v_normal), -u_lightDirection), 0.0);
    color.rgb *= u_ambient + u_lightColor * diffuse;
  }
  float grey = dot(color.rgb, vec3(0.299, 0.587, 0.114));
  o_color = vec4(mix(color.rgb, vec3(grey), u_grey), color.a);
}
