// Colour times texture (with ALPHA_ONLY, white at the coverage of a one-channel texture), then
// the camera's grey blend.
precision mediump float;

in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_texture;
uniform float u_grey;

out vec4 o_color;

void main() {
  vec4 texel = texture(u_texture, v_uv);
#ifdef ALPHA_ONLY
  texel = vec4(1.0, 1.0, 1.0, texel.r);  // coverage kept in one channel (a font atlas)
#endif
  vec4 color = v_color * texel;
  float grey = dot(color.rgb, vec3(0.299, 0.587, 0.114));
  o_color = vec4(mix(color.rgb, vec3(grey), u_grey), color.a);
}
